// Cost of streaming the ground: each iteration extends the shipped hills by 100 units
// (key points, fill-in, three planes of meshes, corners, colliders, scene objects) and
// releases what falls 200 units behind, as a run does.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "ride/Settings.h"
#include "ride/TerrainManager.h"

namespace {

void TerrainPer100Units(benchmark::State& state) {
    engine::log::setQuiet(true);
    const std::size_t mode = static_cast<std::size_t>(state.range(0));
    auto settings = Settings::Load(std::string(KIPU_SOURCE_DIR) + "/content/terrain/modes.json", mode);
    if (!settings) {
        state.SkipWithError("terrain content did not load");
        return;
    }
    engine::World world;
    engine::Random random(7);
    auto& displayer = world.createObject("TerrainDisplayer");
    settings->terrainDisplayer = &displayer;
    auto tm = TerrainManager::Create(*settings, random);
    if (!tm) {
        state.SkipWithError("no terrain rules");
        return;
    }
    tm->RemoveTerrainObject();

    float view = 0;
    std::size_t vertices = 0;
    for (auto _ : state) {
        view += 100;
        tm->Generate(view + 100);
        tm->Cleanup(view - 100);
        benchmark::DoNotOptimize(tm->AllFrontTopVerticies.data());
        vertices += tm->AllFrontTopVerticies.size();
    }
    state.counters["liveTopPoints"] =
        benchmark::Counter(static_cast<double>(vertices), benchmark::Counter::kAvgIterations);
    state.counters["livePieces"] = static_cast<double>(tm->Pool.Count());
}

}  // namespace

BENCHMARK(TerrainPer100Units)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
