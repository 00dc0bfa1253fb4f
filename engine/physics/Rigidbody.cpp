/*
 * Holds a body's settings, its requested forces and moves, and a local copy of its velocities, and
 * passes them to the Physics system. Enabling registers the body there; while both physics_ and
 * record_ are set, reads of velocity and pose go to the physics world, otherwise to the local
 * fields or the Transform. Setters store the value first and then notify Physics, whereas forces
 * and move targets only collect here.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

// Zeroes the frozen axes: with FreezePositionY set, (1, 2, 3) becomes (1, 0, 3). The angular flag
// picks the rotation bits instead of the position bits.
Vector3 masked(Vector3 v, unsigned constraints, bool angular) {
    using C = RigidbodyConstraints;
    unsigned x = angular ? C::FreezeRotationX : C::FreezePositionX;
    unsigned y = angular ? C::FreezeRotationY : C::FreezePositionY;
    unsigned z = angular ? C::FreezeRotationZ : C::FreezePositionZ;
    return {(constraints & x) ? 0 : v.x, (constraints & y) ? 0 : v.y, (constraints & z) ? 0 : v.z};
}

bool finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Reads the velocities through the getters, so a copy of a simulated body starts with its live
// motion, not the stored fields. The physics link and pending forces and moves are not copied.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      mass_(o.mass_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      useGravity_(o.useGravity_),
      isKinematic_(o.isKinematic_),
      constraints_(o.constraints_),
      velocity_(o.velocity()),
      angularVelocity_(o.angularVelocity()) {}

Rigidbody::~Rigidbody() {
    if (physics_ && record_) physics_->removeBody(*this);
}

void Rigidbody::settingsChanged() {
    if (physics_ && record_) physics_->bodySettingsChanged(*this);
}

Vector3 Rigidbody::velocity() const {
    return physics_ && record_ ? physics_->bodyVelocity(*this, false) : velocity_;
}

void Rigidbody::setVelocity(Vector3 v) {
    if (!finite(v)) {
        log::error("velocity of '{}' must be finite", name());
        return;
    }
    // Stored even without a record, so a velocity set while unregistered is kept and read back.
    velocity_ = masked(v, constraints_, false);
    if (physics_ && record_) physics_->setBodyVelocity(*this, velocity_, false);
}

Vector3 Rigidbody::angularVelocity() const {
    return physics_ && record_ ? physics_->bodyVelocity(*this, true) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vector3 w) {
    if (!finite(w)) {
        log::error("angular velocity of '{}' must be finite", name());
        return;
    }
    angularVelocity_ = masked(w, constraints_, true);
    if (physics_ && record_) physics_->setBodyVelocity(*this, angularVelocity_, true);
}

// Sums requests separately per mode: two Force calls of (0, 5, 0) leave (0, 10, 0) in force_. A
// non-finite vector is rejected whole, since a NaN would stay in the sum through every later
// addition.
void Rigidbody::addForce(Vector3 f, ForceMode mode) {
    if (!finite(f)) {
        log::error("force on '{}' must be finite", name());
        return;
    }
    switch (mode) {
        case ForceMode::Force: force_ += f; break;
        case ForceMode::Acceleration: acceleration_ += f; break;
        case ForceMode::Impulse: impulse_ += f; break;
        case ForceMode::VelocityChange: velocityChange_ += f; break;
    }
}

void Rigidbody::addTorque(Vector3 t, ForceMode mode) {
    if (!finite(t)) {
        log::error("torque on '{}' must be finite", name());
        return;
    }
    switch (mode) {
        case ForceMode::Force: torque_ += t; break;
        case ForceMode::Acceleration: angularAcceleration_ += t; break;
        case ForceMode::Impulse: angularImpulse_ += t; break;
        case ForceMode::VelocityChange: angularVelocityChange_ += t; break;
    }
}

void Rigidbody::setMass(float mass) {
    if (!std::isfinite(mass)) {
        log::error("mass of '{}' must be finite", name());
        return;
    }
    // Keeps the mass above zero, so its inverse stays finite; 0 and -2 both become 1e-7.
    mass_ = mass < 1e-7f ? 1e-7f : mass;
    settingsChanged();
}

// Negative, NaN and infinite drag all become 0, without a log message.
void Rigidbody::setDrag(float drag) { drag_ = std::isfinite(drag) && drag > 0 ? drag : 0; }
void Rigidbody::setAngularDrag(float drag) { angularDrag_ = std::isfinite(drag) && drag > 0 ? drag : 0; }

void Rigidbody::setUseGravity(bool on) {
    if (useGravity_ == on) return;
    useGravity_ = on;
    settingsChanged();
}

void Rigidbody::setIsKinematic(bool on) {
    if (isKinematic_ == on) return;
    isKinematic_ = on;
    // Cleared before settingsChanged(), so Physics sees zero stored velocities when it handles the
    // switch.
    if (on) velocity_ = angularVelocity_ = Vector3::zero();
    settingsChanged();
}

void Rigidbody::setConstraints(unsigned flags) {
    if (constraints_ == flags) return;
    constraints_ = flags & RigidbodyConstraints::FreezeAll;
    velocity_ = masked(velocity_, constraints_, false);
    angularVelocity_ = masked(angularVelocity_, constraints_, true);
    settingsChanged();
}

Vector3 Rigidbody::position() const {
    Vector3 p;
    Quaternion q;
    // A false result from bodyPose falls back to the Transform.
    if (physics_ && record_ && physics_->bodyPose(*this, p, q)) return p;
    return transform().position();
}

Quaternion Rigidbody::rotation() const {
    Vector3 p;
    Quaternion q;
    if (physics_ && record_ && physics_->bodyPose(*this, p, q)) return q;
    return transform().rotation();
}

// Only records a target; a second call before it is consumed replaces the first.
void Rigidbody::movePosition(Vector3 position) {
    if (!finite(position)) return;
    movePosition_ = position;
    hasMovePosition_ = true;
}

void Rigidbody::moveRotation(Quaternion rotation) {
    moveRotation_ = rotation.normalized();
    hasMoveRotation_ = true;
}

void Rigidbody::onEnable() {
    physics_ = &Physics::of(gameObject().world());
    physics_->addBody(*this);
}

void Rigidbody::onDisable() {
    // physics_ stays set afterwards, which is why other methods test record_ too.
    if (physics_) physics_->removeBody(*this);
}

}  // namespace engine
