// Heap allocations of a steady headless ride: the bot's ride of `kipu --headless --autoplay
// --seed 1`, one simulated minute in to let the track, the props and the caches fill, then
// counted over ten seconds, turn by turn of the application loop (the bot's look and touches,
// the world's frame). Every allocation of the main thread is counted: C++ new, the physics
// library's own, the C library's.
//
// Its own executable, because it replaces malloc and friends for the whole process.
// KIPU_ALLOC_TRACE=N prints the call stacks of the first N allocations counted in the
// world's frames, to find where they come from.
//
// A frame in which the game writes its save file (the cart caught a key, a hint was
// dismissed) is counted apart: a save encodes and checks the whole record and writes files,
// which is not what a frame of riding costs. allocs_per_frame counts every frame;
// allocs_per_riding_frame the frames without a save.
#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/AppLoop.h"
#include "app/CommandLine.h"
#include "engine/core/Log.h"

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace {

// Counted only on the thread that asks for it, and not while a stack is being printed.
thread_local bool counting = false;
thread_local bool tracing = false;
thread_local long traceLeft = 0;
thread_local std::uint64_t allocations = 0;
thread_local std::uint64_t bytes = 0;

void note(std::size_t size) {
    if (!counting || tracing) return;
    ++allocations;
    bytes += size;
    if (traceLeft > 0) {
        tracing = true;
        --traceLeft;
        void* frames[24];
        int n = backtrace(frames, 24);
        std::fprintf(stderr, "--- allocation of %zu bytes\n", size);
        backtrace_symbols_fd(frames + 2, n - 2, STDERR_FILENO);
        tracing = false;
    }
}

}  // namespace

extern "C" {
void* malloc(std::size_t size) {
    note(size);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    note(count * size);
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
    note(size);
    return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    note(size);
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    note(size);
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    note(size);
    void* p = __libc_memalign(alignment, size);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
void free(void* p) { __libc_free(p); }
}

namespace {

constexpr long kWarmUpFrames = 60 * 60;
constexpr long kCountedFrames = 60 * 10;

void RideAllocationsPerFrame(benchmark::State& state) {
    engine::log::setQuiet(true);
    std::string folder = (std::filesystem::temp_directory_path() / "kipu-allocbench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    // One frame more than counted: a turn of the loop is counted from its top to the next.
    const std::string frames = std::to_string(kWarmUpFrames + kCountedFrames + 1);
    CommandLine cl = CommandLine::parse({"--headless", "--autoplay", "--seed", "1", "--frames", frames, "--data-dir", folder});
    const char* trace = std::getenv("KIPU_ALLOC_TRACE");
    const std::string saveFile = folder + "/SaveGameNew.dat";
    // The save file as the last turn left it: a change means the turn saved.
    struct stat last {};
    auto saved = [&] {
        struct stat now {};
        if (::stat(saveFile.c_str(), &now) != 0) now = {};
        const bool changed = now.st_size != last.st_size || now.st_mtim.tv_sec != last.st_mtim.tv_sec ||
                             now.st_mtim.tv_nsec != last.st_mtim.tv_nsec || now.st_ino != last.st_ino;
        last = now;
        return changed;
    };
    std::uint64_t counted = 0, countedBytes = 0, turns = 0, quiet = 0, savingTurns = 0, savingAllocations = 0;
    for (auto _ : state) {
        AppOptions options;
        options.onLoop = [&](long played, bool) {
            counting = false;
            const bool turnSaved = saved();
            if (played > kWarmUpFrames) {
                counted += allocations;
                countedBytes += bytes;
                if (allocations == 0) ++quiet;
                ++turns;
                if (turnSaved) {
                    ++savingTurns;
                    savingAllocations += allocations;
                }
            }
            if (played >= kWarmUpFrames && played < kWarmUpFrames + kCountedFrames) {
                if (played == kWarmUpFrames) traceLeft = trace ? std::atol(trace) : 0;
                allocations = bytes = 0;
                counting = true;
            }
        };
        AppRun run = runApp(cl, options);
        counting = false;
        traceLeft = 0;
        if (run.exitCode != 0) {
            state.SkipWithError(run.error.c_str());
            break;
        }
        if (run.summary.aliensCaught) state.SkipWithError("the ride ended before it was counted through");
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    if (turns == 0) return;
    state.counters["allocs_per_frame"] = static_cast<double>(counted) / static_cast<double>(turns);
    state.counters["frames_saving"] = static_cast<double>(savingTurns);
    if (turns > savingTurns)
        state.counters["allocs_per_riding_frame"] =
            static_cast<double>(counted - savingAllocations) / static_cast<double>(turns - savingTurns);
    state.counters["bytes_per_frame"] = static_cast<double>(countedBytes) / static_cast<double>(turns);
    state.counters["frames_counted"] = static_cast<double>(turns);
    state.counters["frames_without_allocs"] = static_cast<double>(quiet);
}
BENCHMARK(RideAllocationsPerFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
