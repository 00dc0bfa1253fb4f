#pragma once
namespace engine {
class World;
}

// The score screen after a run (scene "Score"), from content/ui/layouts/score.json.
void buildScoreScene(engine::World& world);
