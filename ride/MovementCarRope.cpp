// Three ground sub-states of the ride: grinding along a rope, the stall after a crash with
// its two ways back to full speed, and the crawl through mud.
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "ride/ComboManager.h"
#include "ride/MovementCar.h"

#include "engine/render/ParticleSystem.h"

using engine::Quaternion;
using engine::Vector3;

namespace {
// Grinding needs the rope this close under the ray origin.
constexpr float kGrindDistance = 4;

// The local rotation with its yaw replaced.
Quaternion withLocalYaw(const engine::Transform& t, float yaw) {
    // Pitch and roll are carried over, so the target differs from the present rotation in heading
    // alone.
    Vector3 e = t.localEulerAngles();
    return Quaternion::Euler(e.x, yaw, e.z);
}
}  // namespace

// --- sparks ---------------------------------------------------------------------------------

void MovementCar::playSparks(bool first, bool second) {
    if (first && particlesRope) particlesRope->play();
    if (second && particlesRope_2) particlesRope_2->play();
}

void MovementCar::stopSparks(bool first, bool second) {
    if (first && particlesRope) particlesRope->stop();
    if (second && particlesRope_2) particlesRope_2->stop();
}

// --- rope -----------------------------------------------------------------------------------

void MovementCar::ropeContact() {
    // With nothing under the ray the rope state stays as it is. Over other ground leaveRope() runs
    // on each call for as long as touchRope holds, which is how its turn-back gets its many small
    // steps.
    engine::GameObject* over = hitObject();
    if (!over) return;
    if (!over->compareTag("rope")) {
        if (touchRope) leaveRope();
        return;
    }

    isCarRotateToInitialPosition = false;
    touchRope = true;
    if (over->name() == "pref_rope")
        if (engine::Transform* cube = over->transform().find("cube_rope"))
            if (auto* solid = cube->gameObject().getComponent<engine::MeshCollider>())
                if (!solid->enabled()) solid->setEnabled(true);

    if (hitDistance_ < kGrindDistance) {
        engineSoundPause();
        // The latch starts the grind sound once per contact.
        if (!soundGrind) {
            soundGrind = true;
            playFX(TS_GRIND);
        }
        carInRope = true;
        engine::ParticleSystem* left = particlesRope.get();
        if (left && !left->isPlaying() && !left->isPaused()) playSparks(true, true);
    } else {
        carInRope = false;
        soundGrind = false;
    }
    combo(ComboEnum::CE_CAR_LAND_GOOD);

    if (!carInRope) {
        stopSparks(true, true);
        return;
    }
    // Grinding turns the cart sideways, the way it faces deciding which side.
    engine::Transform& t = transform();
    // World yaw picks the side: 100 turns the cart to local yaw 90 and stores 0 as the heading to
    // return to, while 270 turns it to 270 and stores 180.
    const float worldYaw = t.eulerAngles().y;
    const float k = 9 * engine::Time::deltaTime();
    if (worldYaw > 20 && worldYaw <= 200) {
        t.setLocalRotation(Quaternion::Slerp(t.localRotation(), withLocalYaw(t, 90), k));
        angleRope = 0;
        stopSparks(false, true);
    } else {
        t.setLocalRotation(Quaternion::Slerp(t.localRotation(), withLocalYaw(t, 270), k));
        angleRope = 180;
        stopSparks(true, false);
    }
    ShowGrindeoTuto();
}

void MovementCar::leaveRope() {
    soundGrind = false;
    if (auto* player = soundCarSelect.get(); player && !player->isPlaying()) {
        player->play();
        stopFX();
    }
    if (keyDownPressed) {
        // Jumped off: no turning back to the old heading.
        touchRope = false;
        // A call left pending from an earlier touch would clear touchRope in the middle of the
        // next rope.
        cancelInvoke("tiempo");
    } else {
        engine::Transform& t = transform();
        t.setLocalRotation(Quaternion::Slerp(t.localRotation(), withLocalYaw(t, angleRope), 5 * engine::Time::deltaTime()));
        // One pending end of the turn-back, a second after leaving.
        if (!isInvoking("tiempo")) invoke("tiempo", 1);
    }
    carInRope = false;
    stopSparks(true, true);
}

// Ends the turn-back: with touchRope false, ropeContact() stops calling leaveRope(). -1 is neither
// of the headings stored while grinding.
void MovementCar::tiempo() {
    touchRope = false;
    angleRope = -1;
}

// --- stall and recovery ---------------------------------------------------------------------

void MovementCar::acelerateCar() {
    collisionObstacles = false;
    numTouchCollisionObstacle = 0;
    activeSpeedParticlesAndBreakObstacles(true);
    // When this runs ahead of its timer, the pending call has to go, or the recovery would happen
    // a second time.
    cancelInvoke("acelerateCar");
    changeVelocity();
}

// Clearing touchObjects ends the stall branch of applyStallAndMud(). Cancelling first restarts the
// one-second wait for obstaclesBreak, so calls close together leave just one pending.
void MovementCar::changeVelocity() {
    touchObjects = false;
    cancelInvoke("obstaclesBreak");
    invoke("obstaclesBreak", 1);
    engineSoundResume();
}

void MovementCar::recoveryRamp() {
    engine::Rigidbody* rb = rigidBody.get();
    if (!rb) return;
    const Vector3 direction = travelDirection(rb->velocity());
    const float elapsed = engine::Time::time() - recordTime;
    if (elapsed < acelerationTimeCar) {
        // The factor grows linearly with the time since recordTime: with minSpeed 40 and a ramp of
        // 2 s, it is 40 * 0.5 / 2 = 10 after half a second.
        rb->setVelocity(direction * elapsed * minSpeed() / acelerationTimeCar);
    } else {
        acelerateCarTouchTrunk = false;
        changeVelocity();
    }
}

// --- the speed of the frame: stall, mud or cruising -----------------------------------------

void MovementCar::applyStallAndMud() {
    // Stall and mud can hold together, and then the mud sets the speed and jumping stays possible.
    // controlSpeed() runs when neither holds.
    engine::Rigidbody* rb = rigidBody.get();
    if (touchObjects) {
        if (decelerateObstacle) {
            canJump = true;
        } else {
            if (rb) {
                // Applied on each call, the factor compounds: a speed of 10 becomes 7, then 4.9,
                // then 3.43.
                const Vector3 v = rb->velocity();
                rb->setVelocity({v.x * 0.7f, v.y * 0.7f, v.z});
            }
            canJump = false;
        }
    } else if (decelerateObstacle) {
        if (rb) rb->setVelocity(Vector3::zero());
    } else {
        controlSpeed();
    }
    // Written last, so the crawl replaces whatever the branches above set, y and z included.
    if (decelerateObstacle && rb) rb->setVelocity({velocityPool, 0, 0});
}

// --- mud ------------------------------------------------------------------------------------

void MovementCar::startVelocityPool() {
    // With minSpeed 40 the crawl is 40 / 8 = 5 at an increment of 0 and 4 at 2. An increment of -8
    // gives a crawl of 0 instead of a division by zero.
    const float speed = minSpeed();
    engine::log::info("{}:::{}", speed, incrementVelocityPool);
    const float divisor = incrementVelocityPool + 8;
    velocityPool = divisor != 0 ? speed / divisor : 0.0f;
}
