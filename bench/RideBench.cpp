// One simulated minute of the ride as the headless game plays it: the play scene, the bot at
// the controls, every system of the frame. The counters give the simulated seconds per wall
// second and what the bot got done.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/CommandLine.h"
#include "app/Run.h"
#include "engine/core/Log.h"

namespace {

void RideOneMinute(benchmark::State& state) {
    engine::log::setQuiet(true);
    std::string folder = (std::filesystem::temp_directory_path() / "kipu-ridebench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    CommandLine cl = CommandLine::parse(
        {"--headless", "--autoplay", "--seed", "1", "--seconds", "60", "--data-dir", folder});
    double simulated = 0, wall = 0;
    long frames = 0;
    int jumps = 0;
    for (auto _ : state) {
        HeadlessRide ride = runHeadlessRide(cl, "PlayScene");
        if (ride.exitCode != 0) {
            state.SkipWithError(ride.error.c_str());
            break;
        }
        simulated += ride.summary.simulatedSeconds;
        wall += ride.summary.wallSeconds;
        frames += ride.summary.frames;
        jumps += ride.summary.figures["jumps"];
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    if (wall > 0) state.counters["simulated_per_wall"] = simulated / wall;
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["jumps"] = benchmark::Counter(jumps, benchmark::Counter::kAvgIterations);
}
BENCHMARK(RideOneMinute)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
