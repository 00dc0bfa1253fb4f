// The cart on the ground: the ray to the ground, the pull onto it, the alignment with its
// slope and the wheels.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "ride/MovementCar.h"
#include "services/SSoundManager.h"

using engine::Quaternion;
using engine::Vector3;

namespace {
constexpr float kRadToDeg = 57.29578f;
}  // namespace

void MovementCar::rayCarToFloor() {
    groundFrame_ = engine::Time::frameCount();
    surfaceFound_ = false;
    setBackOnGround();
    const Vector3 origin = centerMass ? centerMass->position() : transform().position();
    const Vector3 down = -transform().up();
    // Trigger volumes are hit too: the mud and the rope tell the cart about themselves this way.
    auto found = engine::Physics::get().raycast(origin, down, engine::Physics::kInfinity,
                                                engine::Physics::kDefaultRaycastLayers,
                                                engine::QueryTriggers::Collide);
    groundRayMet_ = found.has_value();
    if (!found) return;  // a miss keeps the last record and distance
    hit = *found;
    hitDistance_ = hit.distance;
}

// Nothing solid holds the cart up but its wheels' rays. A landing in a tumble, or one out
// of a short puddle with the cart tipped up on the puddle's edge, can carry it through the
// ground, and under the ground its rays meet nothing for the rest of the ride. So a cart
// found under the ground is set back on it, standing where it rides, without the speed that
// took it in; its own alignment with the slope turns it upright from there.
bool MovementCar::setBackOnGround() {
    if (isGameOver) return false;
    engine::World& world = gameObject().world();
    const int terrain = world.nameToLayer(kGroundLayer);
    if (terrain < 0) return false;
    const Vector3 origin = centerMass ? centerMass->position() : transform().position();
    // Looked for from high above, so that the surface's own side faces the ray.
    const Vector3 above{origin.x, origin.y + kGroundSearchHeight, origin.z};
    auto surface = engine::Physics::get().raycast(above, Vector3::down(), engine::Physics::kInfinity,
                                                  1u << terrain, engine::QueryTriggers::Ignore);
    surfaceFound_ = surface.has_value();
    if (surface) surfaceY_ = surface->point.y;
    if (!surface || origin.y >= surface->point.y - kUnderGroundTolerance) {
        underGround_ = false;
        return false;
    }
    if (!underGround_)
        engine::log::warning("MovementCar: the cart went under the ground at x {:.1f}; set back on it", origin.x);
    underGround_ = true;
    engine::Transform& t = transform();
    t.setPosition(t.position() + Vector3{0, surface->point.y + kStandHeight - origin.y, 0});
    if (engine::Rigidbody* rb = rigidBody.get()) {
        const Vector3 n = surface->normal.normalized();
        const Vector3 v = rb->velocity();
        const float into = Vector3::Dot(v, n);
        if (into < 0) rb->setVelocity(v - n * into);
    }
    return true;
}

void MovementCar::stickingCar() {
    engine::Transform& t = transform();
    const Vector3 p = t.position();
    const Vector3 target{p.x, p.y + kStandHeight - hitDistance_, p.z};
    const float rate = dataGame ? dataGame->stickingCarValue() : 0.0f;
    t.setPosition(Vector3::Slerp(p, target, engine::Time::deltaTime() * rate));
}

void MovementCar::rotationCarWithFloor() {
    if (JumpCar || jumpCarRamps || Ascendent) return;
    float rate = 0;
    if (hitDistance_ > 5 && hitDistance_ < 35)
        rate = 1.4f;
    else if (hitDistance_ < 5)
        rate = 15;
    if (rate == 0) return;
    engine::Transform& t = transform();
    const Quaternion target = Quaternion::FromToRotation(t.up(), hit.normal) * t.rotation();
    const float k = rate * engine::Time::deltaTime();
    t.setRotation(Quaternion::Slerp(t.rotation(), target, k));
    if (centerMass) centerMass->setRotation(Quaternion::Slerp(centerMass->rotation(), target, k));
}

void MovementCar::wheelsRotationAndPosition() {
    const float dt = engine::Time::deltaTime();
    engine::WheelCollider* frontLeft = WheelFrontLeft.get();
    if (frontLeft && frontLeft->isGrounded() && !Ascendent) {
        saveValueJump = 0;
        backFloor = false;
        if (SoundBack && !carInRope) {
            SoundBack = false;
            playFX(TS_BACKFLOOR);
        }
    }

    for (std::size_t i = 0; i < wheelColliderList.size(); ++i) {
        engine::WheelCollider* wheel = wheelColliderList[i].get();
        engine::Transform* shown = wheelTransformList[i].get();
        if (!wheel || !shown) continue;
        Vector3 position;
        Quaternion rotation;
        wheel->getWorldPose(position, rotation);
        shown->setPosition(position);
        // The suspension's long travel is for hard landings; drawn in full, the wheels would
        // dangle far below the cart in every jump.
        Vector3 local = shown->localPosition();
        const float lowest = wheelRestList[i].y - wheelVisualTravel;
        if (local.y < lowest) {
            local.y = lowest;
            shown->setLocalPosition(local);
        }
        if (rotateWheelsWithColliders) shown->setRotation(rotation);
    }

    if (!rotateWheelsWithColliders && frontLeft && frontLeft->radius > 0) {
        const float speed = rigidBody ? rigidBody->velocity().magnitude() : 0.0f;
        const float angle = speed * dt / frontLeft->radius * kRadToDeg * (backFloor ? rotateWheelsAir : rotateWheels) *
                            directionRotationWheels;
        for (engine::Transform* shown :
             {TransformFrontLeft.get(), TransformFrontRight.get(), TransformBackLeft.get(), TransformBackRight.get()})
            if (shown) shown->rotate(Vector3{angle, 0, 0});
    }

    if (!backFloor && rotationAxis) {
        const bool front = facesFront();
        if (auto* container = containerWheelColliders.get()) {
            Vector3 p = container->localPosition();
            p.z = engine::Mathf::Lerp(p.z, front ? 0.0f : 0.3f, std::clamp(6 * dt, 0.0f, 1.0f));
            container->setLocalPosition(p);
        }
        const Vector3 axleTarget = front ? Vector3{0, 0, 0} : Vector3{0, 180, 0};
        for (engine::Transform* axle : {axisFrontLeft.get(), axisBackLeft.get(), axisFrontRight.get(), axisBackRight.get()})
            if (axle) axle->setLocalEulerAngles(Vector3::Slerp(axle->localEulerAngles(), axleTarget, 10 * dt));
    }
}
