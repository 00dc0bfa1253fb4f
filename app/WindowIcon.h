#pragma once
// The window's icon: the cart with Kipu aboard, painted from its recipe in the content
// ("textures/recipes/icon"). Empty (one warning) when the recipe is missing or damaged.
#include "engine/backend/sdl/SdlWindow.h"

namespace engine {
class World;
}

engine::sdl::WindowIcon gameWindowIcon(engine::World& world);
