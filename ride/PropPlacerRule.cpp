/*
 * Draws a prop rule's group size, spacing and repeat distance from its ranges, and checks that
 * those ranges can be used. The draws rely on ordered ends, which Fault tests; it returns the
 * first failure it meets, or an empty string when the rule passes.
 */
#include "ride/PropPlacerRule.h"

#include <fmt/core.h>

#include "engine/core/Random.h"

int PropRule::GroupSize(engine::Random& random) const {
    // The integer draw leaves out the upper end: 3 to 5 gives 3 or 4, while 4 to 5 gives only 4.
    return MinGroupSize == MaxGroupSize ? MinGroupSize : random.range(MinGroupSize, MaxGroupSize);
}

float PropRule::GroupSpacing(engine::Random& random) const {
    return MinGroupSpacing == MaxGroupSpacing ? MinGroupSpacing : random.range(MinGroupSpacing, MaxGroupSpacing);
}

float PropRule::RepeatDistance(engine::Random& random) const {
    return MinRepeatDistance == MaxRepeatDistance ? MinRepeatDistance
                                                  : random.range(MinRepeatDistance, MaxRepeatDistance);
}

std::string PropRule::Fault() const {
    if (MinRepeatDistance > MaxRepeatDistance)
        return fmt::format("repeat distance {} > {}", MinRepeatDistance, MaxRepeatDistance);
    if (MinGroupSize > MaxGroupSize) return fmt::format("group size {} > {}", MinGroupSize, MaxGroupSize);
    if (MinGroupSpacing > MaxGroupSpacing)
        return fmt::format("group spacing {} > {}", MinGroupSpacing, MaxGroupSpacing);
    if (MinSlope > MaxSlope) return fmt::format("slope {} > {}", MinSlope, MaxSlope);
    // A group measured from where the last one stood must lie further right, or the rule
    // would place again at the same spot at every ground point.
    if (!(MinRepeatDistance > 0)) return fmt::format("repeat distance {} makes no headway", MinRepeatDistance);
    // The ends are known to be in order here, so testing the smaller covers the range.
    if (MinGroupSize < 1) return fmt::format("group size {} places nothing", MinGroupSize);
    if (MinGroupSpacing < 0) return fmt::format("group spacing {} runs backwards", MinGroupSpacing);
    // A bound that is switched off may hold any value, so the two are compared only when both are
    // in use.
    if (UseMinDistance && UseMaxDistance && MinDistance > MaxDistance)
        return fmt::format("distance window {} > {}", MinDistance, MaxDistance);
    return {};
}
