#pragma once
// Slow motion: the game runs at the catalogue's time scale with a fine physics step for the
// first half of the power-up, the camera swoops out and back, the sounds drop in pitch, and
// half-way the cart gets its turn-turbo. Every delay here runs in scaled time, so it
// stretches while slow motion lasts.
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "ride/MovementCamera.h"

class BulletTime : public engine::Behaviour {
public:
    // The physics step while slow motion holds the time scale.
    static constexpr float kSlowPhysicsStep = 0.001f;
    static constexpr float kSlowPitch = 0.75f;

    float timeScale = 1;           // below 1 while slow motion holds the game's time scale
    float oldFixedDeltaTime = 0;   // the physics step to come back to
    engine::Ref<engine::GameObject> car;            // set by the cart
    engine::Ref<MovementCamera> containerCamera;
    bool pause = false;            // the pause screen is open

    BulletTime();

    void awake() override;
    void update() override;

    void startBulletTime();
    void stopBulletTime();
    void slowDownSound();
    // Half-way: the time scale is no longer forced and the cart gets its turn-turbo.
    void resetDeltaTime();
    void pauseGame(bool value) { pause = value; }
};
