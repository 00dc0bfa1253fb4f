#pragma once
// The credits scene ("Credits"): its layout (content/ui/layouts/credits.json), the rolling
// animation (content/anim/credits.json) and UICreditsAnimatorCtr. Without its layout it is a
// plain back button on the menu's backdrop.
namespace engine {
class World;
}

void buildCreditsScene(engine::World& world);
