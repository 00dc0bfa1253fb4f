#pragma once
// The loading scene "Loading": a turning wheel, a pulsing label and a tip, while the play
// scene loads behind it.
namespace engine {
class World;
}

void buildLoadingScene(engine::World& world);
