#pragma once
#include <string>
#include <vector>

namespace engine {
class World;
}

// The scenes of the game, by the names the scene service loads them by. This list is the one
// place a new scene is added: `kipu --scene NAME` offers exactly these.
struct GameScene {
    const char* name;
    void (*build)(engine::World& world);
};
const std::vector<GameScene>& gameScenes();
std::vector<std::string> gameSceneNames();
bool isGameScene(const std::string& name);

// Registers every scene builder of the game with the world.
void registerGameScenes(engine::World& world);

// The scene a headless run starts in (the ride itself, so that ride benchmarks and soak runs
// measure the ride alone), and the one a window opens with (the launch: logo, then menu).
std::string headlessStartScene();
std::string windowStartScene();

// The long-lived services, in the order start-up makes them (each is created on first use
// and kept across scenes, so calling this again changes nothing).
void startLongLivedServices();
