#pragma once
// A runner on the track: one of the extra riders waiting to board, or the key carrier. It
// follows the ground at its own speed, hops over obstacles and ramps, and makes noise and
// opens its first-time hint while on screen.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Vector3.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Coroutine.h"
#include "engine/scene/Ref.h"
#include "ride/playerRunning.h"
#include "services/TypeSound.h"

class MovementCharacterRunning : public engine::Behaviour {
public:
    // How much slower than the cart the key carrier runs.
    static constexpr float kKeySlower = 10;
    static constexpr float kRayLift = 0.5f;      // the ground ray starts this far up
    static constexpr float kRayLength = 500;
    static constexpr float kStandHeight = 1;     // over the ground
    static constexpr float kSlopeTurnRate = 30;  // per second, towards the ground's slope
    static constexpr float kHopAhead = 20;       // a hop lands this far ahead
    static constexpr float kHopTime = 0.45f;
    static constexpr float kNoisePeriod = 5;     // seconds between the key carrier's noises

    playerRunning player = PR_KIPU;  // set in the scene
    float velocityCharacter = 35;
    float offsetCreation = 100;
    engine::Ref<engine::Animator> animator;  // the first one among its children
    engine::RaycastHit hit;
    engine::Ref<engine::Rigidbody> rigidBody;  // not driven
    bool isJump = false;
    bool isFloor = true;
    float hopHeight = 1.25f;
    bool hopping = false;
    bool isStarting = false;
    const std::vector<TypeSound> nameAngryAlien{TS_ANGRY_HOLA,  TS_ANGRY_BOMBA, TS_ANGRY_QUEJA,
                                                TS_ANGRY_RISA1, TS_ANGRY_RISA2, TS_ANGRY_YUJU};
    bool playSounds = false;

    MovementCharacterRunning();

    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onBecameVisible() override;
    void onBecameInvisible() override;

    // Places the runner offsetCreation ahead of `car` and starts it.
    void startRunning(engine::Vector3 car);
    void hidePlayerRunning();
    engine::Coroutine Hop(engine::Vector3 dest, float time);
    // One of the key carrier's noises, while it is on screen.
    void playAngrySound();

    // Reads this runner's entry ("wado", "tuli" or "key") of the "MovementCharacterRunning"
    // section of the riders' values; a malformed text logs one warning and changes nothing.
    bool loadValues(const std::string& jsonText);

private:
    static float keySpeed();
    void followGround(float dt);
    void startHop();
    void openHint();
};
