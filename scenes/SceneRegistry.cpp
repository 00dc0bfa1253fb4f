#include "scenes/SceneRegistry.h"

#include "engine/scene/World.h"
#include "scenes/BootScene.h"

void registerGameScenes(engine::World& world) { world.registerScene("Boot", buildBootScene); }

std::string headlessStartScene() { return "Boot"; }
