/*
 * Turns a counter's float into a whole number, a ratio or a pass/fail answer, using the activation
 * rule and value given at construction. The value starts at the initial value, which is kept so
 * that reset() can return to it.
 */
#include "progress/Counter.h"

#include <cmath>
#include <limits>
#include <utility>

Counter::Counter(std::string name, float initialValue, Activation active, float activeValue)
    : name(std::move(name)), initialValue(initialValue), value(initialValue), active(active),
      activeValue(activeValue) {}

int Counter::GetIntProgress() const {
    // Rounds towards minus infinity: 3.7 gives 3 and -0.5 gives -1.
    double floored = std::floor(static_cast<double>(value));
    // NaN fails both range tests below, and casting it to int is undefined, so it is caught first.
    if (std::isnan(floored)) return 0;
    if (floored <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (floored >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(floored);
}

float Counter::GetPerCentProgress() const { return value / activeValue; }

bool Counter::isActive() const {
    switch (active) {
        case ACTIVE_IF_EQUALS_TO: return value == activeValue;
        case ACTIVE_IF_DIFERENT_TO: return value != activeValue;
        case ACTIVE_IF_GREATER_OR_EQUALS_TO: return value >= activeValue;
        case ACTIVE_IF_LESS_OR_EQUALS_TO: return value <= activeValue;
        case ACTIVE_IF_GREATER_THAN: return value > activeValue;
        case ACTIVE_IF_LESS_THAN: return value < activeValue;
    }
    // Reached only by a code outside the list.
    return false;
}
