#pragma once
// The play scene: the ride. Builds the run's objects, their prefabs and their wiring from
// the scene values in content/scenes/play.json.
#include <optional>

#include "scenes/PlaySceneValues.h"

namespace engine {
class World;
}

// The scene values from content; the defaults (and one error line) when the file is missing
// or damaged.
PlaySceneValues loadPlaySceneValues(engine::World& world);

void buildPlayScene(engine::World& world);
