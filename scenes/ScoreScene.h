#pragma once
namespace engine {
class World;
}

// The score screen after a run (scene "Score"), from content/ui/layouts/score.json.
void buildScoreScene(engine::World& world);
// A stand-in for the workshop until the game has one: it says so and leads back to the menu.
// A scene of its own name, so that the menu still knows the workshop is missing.
void buildWorkshopStandInScene(engine::World& world);
