#include "app/Run.h"

#include <chrono>
#include <cstdio>

#include "app/SaveCommand.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/platform/Device.h"
#include "engine/platform/Storage.h"
#include "engine/scene/World.h"
#include "scenes/BootScene.h"
#include "scenes/SceneRegistry.h"

namespace {

constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

int runHeadless(const CommandLine& cl) {
    engine::World world;
    if (!configureWorld(world, cl)) return 2;
    engine::AudioSystem::install(world, nullptr);  // headless: silent
    registerGameScenes(world);
    world.loadScene(headlessStartScene());

    long frames = cl.frames.value_or(-1);
    if (cl.seconds) frames = static_cast<long>(*cl.seconds / kHeadlessFrameTime + 0.5);
    if (frames < 0) frames = 600;

    auto begin = std::chrono::steady_clock::now();
    for (long i = 0; i < frames; ++i) world.frame(kHeadlessFrameTime);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    double simulated = frames * static_cast<double>(kHeadlessFrameTime);
    std::printf("kipu: headless main loop: %ld frames, %.2f s simulated in %.3f s wall, seed %llu, %zu objects\n",
                frames, simulated, wall, static_cast<unsigned long long>(cl.seed), world.liveObjectCount());
    if (auto* preview = world.findObjectOfType<GroundPreview>())
        std::printf("kipu: ground preview: %.0f m ridden, %d ground pieces live, difficulty level %d\n",
                    preview->distance(), preview->livePieces(), preview->level());
    return 0;
}

}  // namespace

bool configureWorld(engine::World& world, const CommandLine& cl) {
    world.setSeed(cl.seed);
    world.storage().setFolder(engine::Storage::defaultFolder(cl.dataDir));
    auto root = engine::Resources::findContentRoot(engine::executableDir(), cl.contentDir);
    if (!root) {
        std::fprintf(stderr, "kipu: no content folder found%s%s\n", cl.contentDir.empty() ? "" : " at ",
                     cl.contentDir.c_str());
        return false;
    }
    world.resources().setRoot(*root);
    if (!cl.lang.empty() && !world.service<engine::Device>().setLanguageOverride(cl.lang)) {
        std::fprintf(stderr, "kipu: unknown language '%s' (es en pt ru tk fr de it ja ko zh)\n", cl.lang.c_str());
        return false;
    }
    return true;
}

int runGame(const CommandLine& cl) {
    if (!cl.command.empty()) {
        if (cl.command[0] == "save") return runSaveCommand(cl);
        std::fprintf(stderr, "kipu: unknown command '%s'\ntry 'kipu --help'\n", cl.command[0].c_str());
        return 2;
    }
    if (!cl.headless) engine::log::info("no window back-end in this build: running the headless main loop");
    return runHeadless(cl);
}
