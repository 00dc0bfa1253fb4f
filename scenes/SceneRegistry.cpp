#include "scenes/SceneRegistry.h"

#include "engine/scene/World.h"

void registerGameScenes(engine::World& world) {
    world.registerScene("Boot", [](engine::World&) {});
}

std::string headlessStartScene() { return "Boot"; }
