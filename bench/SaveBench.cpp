// Save and load of the player's record in a temporary data folder (fsync included).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/Storage.h"
#include "engine/scene/World.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/SSaveLoad.h"

namespace {

// The process id in the name keeps two benchmark processes running at once out of each other's
// files. Calling it when the folder already exists is fine.
std::filesystem::path benchFolder() {
    auto dir = std::filesystem::temp_directory_path() / ("kipu-save-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

void BM_Save(benchmark::State& state) {
    engine::log::setQuiet(true);
    auto dir = benchFolder();
    engine::World world;
    world.storage().setFolder(dir);
    // The folder must be set before this call, so that loading and saving use the temporary
    // folder.
    SSaveLoad::load();
    SGamePackageSaveNew::GetInstance()->player_nuts = 1234;
    for (auto _ : state) benchmark::DoNotOptimize(SSaveLoad::save());
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond);

void BM_Load(benchmark::State& state) {
    engine::log::setQuiet(true);
    auto dir = benchFolder();
    {
        // This world is gone before the loop starts; only the files it saved are left for the
        // timed loads to read.
        engine::World world;
        world.storage().setFolder(dir);
        SSaveLoad::load();
        SSaveLoad::save();
        SSaveLoad::save();
    }
    for (auto _ : state) {
        // Each load gets a new world, so it cannot profit from the one before. Building that world
        // and its first record is kept off the clock.
        state.PauseTiming();
        engine::World world;
        world.storage().setFolder(dir);
        SGamePackageSaveNew::GetInstance();  // the start-up record exists before the load
        state.ResumeTiming();
        SSaveLoad::load();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond);

}  // namespace
