#pragma once
// The scene the headless main loop runs until the ride exists: the long-lived services, the run
// tuning and a ground preview that streams the generated hills at the cruising speed.
#include <memory>

#include "engine/scene/Behaviour.h"

namespace engine {
class World;
}
class TerrainManager;

// Moves a marker along x at the cruising speed and keeps the ground built around it, so the
// headless loop exercises terrain generation and the distance levels.
class GroundPreview : public engine::Behaviour {
public:
    GroundPreview();
    GroundPreview(const GroundPreview&) = delete;
    ~GroundPreview() override;

    void start() override;
    void update() override;
    void refreshGround();

    float distance() const;
    int livePieces() const;
    int level() const { return level_; }

private:
    std::unique_ptr<TerrainManager> terrain_;
    int level_ = 1;
};

void buildBootScene(engine::World& world);
