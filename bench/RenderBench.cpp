// The drawn ride as the game draws it: the play scene built by its own builder, the bot at the
// controls and the GL renderer drawing into an offscreen window (no sound), through the same
// path as `kipu --autoplay` with SDL's offscreen driver. On a machine without a GPU that is
// Mesa's software rasteriser, whose threads LP_NUM_THREADS sets. Skipped when no GL context
// can be made.
//
// PlayFrame: the wall time of a drawn frame (update and drawing, the first frame left out) at
// a window size; its counters give the CPU time of the process per frame (the rasteriser's
// threads included), the first frame's time from the ride's start and the memory resident
// at the end.
// PlayRideMemory: a longer ride, for what the drawing keeps: the resident memory once the
// ride runs and at its end, how much slower its last frames are than its early ones, and the
// mean frame of each tenth of the ride (frame_ms_1 ... frame_ms_10), which tells a frame time
// that rises with time from one that follows what the ride shows. Run it on its own for the
// memory: the process keeps what earlier benchmarks in it used.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/CommandLine.h"
#include "app/WindowedRide.h"
#include "engine/core/Log.h"
#include "engine/platform/ProcessMemory.h"

namespace {

using Clock = std::chrono::steady_clock;

double mb(long kb) { return static_cast<double>(kb) / 1024.0; }

long residentKb() {
    auto m = engine::ProcessMemory::read();
    return m ? m->rssKb : 0;
}

// A scratch data folder for the development save the ride makes, removed afterwards.
class ScratchFolder {
public:
    ScratchFolder() : path_((std::filesystem::temp_directory_path() / "kipu-renderbench-XXXXXX").string()) {
        if (!::mkdtemp(path_.data())) path_.clear();
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

CommandLine rideCommandLine(const std::string& folder, long frames, int width, int height) {
    return CommandLine::parse({"--autoplay", "--dev", "--seed", "1", "--frames", std::to_string(frames), "--window",
                               std::to_string(width) + "x" + std::to_string(height), "--data-dir", folder});
}

WindowedRideOptions offscreen() {
    WindowedRideOptions o;
    o.offscreen = true;
    o.sound = false;
    return o;
}

void PlayFrame(benchmark::State& state) {
    engine::log::setQuiet(true);
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    constexpr long kFrames = 600;  // ten seconds of the ride
    double frameMs = 0, cpuMs = 0, firstMs = 0, residentMb = 0;
    long rides = 0;
    for (auto _ : state) {
        ScratchFolder folder;
        WindowedRideOptions options = offscreen();
        options.processStart = Clock::now();
        WindowedRide ride = runWindowedRide(rideCommandLine(folder.path(), kFrames, width, height), options);
        if (!ride.windowMade || ride.exitCode != 0 || !ride.summary.drawing) {
            state.SkipWithError(("no drawn ride: " + ride.error).c_str());
            return;
        }
        const Summary::Drawing& d = *ride.summary.drawing;
        state.SetIterationTime(d.frameMsMean / 1000.0);
        frameMs += d.frameMsMean;
        cpuMs += d.frameCpuMsMean;
        firstMs += d.firstFrameMs;
        residentMb = mb(residentKb());
        ++rides;
    }
    state.counters["frame_ms"] = frameMs / static_cast<double>(rides);
    state.counters["cpu_ms_per_frame"] = cpuMs / static_cast<double>(rides);
    state.counters["first_frame_ms"] = firstMs / static_cast<double>(rides);
    state.counters["resident_mb"] = residentMb;
}
BENCHMARK(PlayFrame)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

void PlayRideMemory(benchmark::State& state) {
    engine::log::setQuiet(true);
    const long frames = state.range(0);
    constexpr long kEarly = 60, kSpan = 600;  // frames timed at the start and at the end
    for (auto _ : state) {
        ScratchFolder folder;
        Clock::time_point earlyStart, earlyEnd, lateStart;
        long residentRunning = 0;
        constexpr int kTenths = 10;
        Clock::time_point tenthStart[kTenths + 1];
        WindowedRideOptions options = offscreen();
        options.onLoop = [&](long played, bool) {
            for (int t = 0; t <= kTenths; ++t)
                if (played == frames * t / kTenths) tenthStart[t] = Clock::now();
            if (played == kEarly) earlyStart = Clock::now();
            if (played == kEarly + kSpan) {
                earlyEnd = Clock::now();
                residentRunning = residentKb();
            }
            if (played == frames - kSpan) lateStart = Clock::now();
        };
        WindowedRide ride = runWindowedRide(rideCommandLine(folder.path(), frames, 1280, 720), options);
        const Clock::time_point end = Clock::now();
        if (!ride.windowMade || ride.exitCode != 0) {
            state.SkipWithError(("no drawn ride: " + ride.error).c_str());
            return;
        }
        if (ride.summary.frames < frames) {
            state.SkipWithError("the ride ended before its frames ran out");
            return;
        }
        auto ms = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
        const double early = ms(earlyStart, earlyEnd) / kSpan, late = ms(lateStart, end) / kSpan;
        state.counters["early_frame_ms"] = early;
        state.counters["late_frame_ms"] = late;
        state.counters["late_over_early"] = late / early;
        tenthStart[kTenths] = end;
        for (int t = 0; t < kTenths; ++t)
            state.counters["frame_ms_" + std::to_string(t + 1)] =
                ms(tenthStart[t], tenthStart[t + 1]) / static_cast<double>(frames / kTenths);
        state.counters["resident_mb_running"] = mb(residentRunning);
        state.counters["resident_mb_end"] = mb(residentKb());
    }
}
BENCHMARK(PlayRideMemory)->Arg(3600)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
