#pragma once
// A plain main menu, until the real one is built: the title and one button, "Play", at
// "UI/Canvas/Play", that goes to the loading screen.
namespace engine {
class World;
}

void buildIntroStandInScene(engine::World& world);
