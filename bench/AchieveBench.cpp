// Cost of advancing a counter by name while three quests listen, as the run does every frame
// (distance) and per nut (coins).
#include <benchmark/benchmark.h>

#include <limits>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "progress/Achieve.h"

namespace {

constexpr auto GE = Counter::ACTIVE_IF_GREATER_OR_EQUALS_TO;
constexpr float kNever = std::numeric_limits<float>::max();  // targets never reached: no freeze

// The three states made active at the end are exactly those the quests ask for, so Quest4 and
// Quest9 have their conditions met throughout the measurement. "distance" is held by Quest0 and
// Quest4, "coins" by Quest4 and Quest9, so each of those names has two counters to advance.
void threeQuests(Achieve& a) {
    for (auto s : {"reverse", "jumping", "withWado", "withTuli", "anyPose", "pose0", "pose1", "pose2", "pose3",
                   "pose012", "pose013", "pose023", "pose123", "pose01", "pose02", "pose03", "pose12", "pose13",
                   "pose23"})
        a.defineState(s);
    a.defineAchievement("Quest0", "run", {});
    a.defineCounter("Quest0", "distance", 0, GE, kNever);
    a.defineAchievement("Quest4", "run with Wado", {"withWado"});
    a.defineCounter("Quest4", "distance", 0, GE, kNever);
    a.defineCounter("Quest4", "coins", 0, GE, kNever);
    a.defineAchievement("Quest9", "nuts in the air", {"jumping", "pose13"});
    a.defineCounter("Quest9", "coins", 0, GE, kNever);
    a.activeState("withWado");
    a.activeState("jumping");
    a.activeState("pose13");
}

void BM_IncrementCounter(benchmark::State& state, const char* counter) {
    engine::log::setQuiet(true);
    engine::World world;
    Achieve& a = *Achieve::GetInstance();
    threeQuests(a);
    for (auto _ : state) {
        a.incrementCounter(counter, 0.25f);
        // Makes the compiler treat memory as read here, so the increments cannot be merged or
        // dropped.
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(a.findAchievement("Quest4")->counters.at("distance").value);
}

BENCHMARK_CAPTURE(BM_IncrementCounter, distance, "distance");
BENCHMARK_CAPTURE(BM_IncrementCounter, coins, "coins");
// No quest defines a "turns" counter, so this case gives the cost of a name that nobody holds.
BENCHMARK_CAPTURE(BM_IncrementCounter, unheld, "turns");

}  // namespace
