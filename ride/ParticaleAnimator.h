#pragma once
// Plays a particle effect in real time, so it moves while the game is paused or slowed: each
// frame the system (with the systems below it) is advanced by hand by the real frame time,
// starting over whenever this behaviour is enabled again.
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class ParticaleAnimator : public engine::Behaviour {
public:
    engine::Ref<engine::ParticleSystem> particle;  // the system on the same object
    bool reset = true;

    void awake() override;
    void onEnable() override;
    void update() override;
};
