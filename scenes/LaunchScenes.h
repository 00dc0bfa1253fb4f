#pragma once
// The launch scene "PreIntro": the logo over the sky, and the start-up of the services.
namespace engine {
class World;
}

void buildPreIntroScene(engine::World& world);
