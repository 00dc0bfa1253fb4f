#pragma once
#include <string>

namespace engine {
class World;
}

// Registers every scene builder of the game with the world.
void registerGameScenes(engine::World& world);

// The scene the headless main loop starts in.
std::string headlessStartScene();

// The long-lived services, in the order start-up makes them (each is created on first use
// and kept across scenes, so calling this again changes nothing).
void startLongLivedServices();
