#pragma once
namespace engine {
class World;
}

// The score screen after a run (scene "Score"), from content/ui/layouts/score.json.
void buildScoreScene(engine::World& world);
// A stand-in for a scene that the game does not have yet: its name and a way back.
void buildPlaceholderScene(engine::World& world, const char* titleId);
