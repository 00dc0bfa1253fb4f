#pragma once
// The achievement list as a scene of its own ("Achievements"), over the menu's sky; closing
// it goes back to the scene before.
namespace engine {
class World;
}

void buildAchievementsScene(engine::World& world);
