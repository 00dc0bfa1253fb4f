#pragma once
#include <string>

namespace engine {
class World;
}

// Registers every scene builder of the game with the world.
void registerGameScenes(engine::World& world);

// The scene the headless main loop starts in.
std::string headlessStartScene();
