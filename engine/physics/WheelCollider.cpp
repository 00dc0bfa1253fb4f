/*
 * Ties a wheel to the physics world and reports what the simulation last left in it. onEnable
 * finds the Physics of the object's world and registers the wheel there; onDisable takes it out
 * again, and the destructor does so if it is still registered. The getters read stored state and
 * cast no ray of their own.
 */
#include "engine/physics/WheelCollider.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Copies the settings alone. Registration, contact and spin keep their defaults, so a copy joins
// the physics world only through its own onEnable.
WheelCollider::WheelCollider(const WheelCollider& o)
    : Component(o),
      center(o.center),
      radius(o.radius),
      suspensionDistance(o.suspensionDistance),
      suspensionSpring(o.suspensionSpring),
      forwardStiffness(o.forwardStiffness),
      sidewaysStiffness(o.sidewaysStiffness),
      motorTorque(o.motorTorque),
      brakeTorque(o.brakeTorque),
      steerAngle(o.steerAngle),
      wheelDampingRate(o.wheelDampingRate) {}

WheelCollider::~WheelCollider() {
    if (physics_ && registered_) physics_->removeWheel(*this);
}

bool WheelCollider::getGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    hit.collider = hitCollider_.get();
    return true;
}

void WheelCollider::getWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform& t = transform();
    Quaternion q = t.rotation();
    // A negative extension means not simulated yet: the wheel is then placed at full travel, 0.3
    // below the centre by default.
    float out = extension_ < 0 ? suspensionDistance : extension_;
    position = t.transformPoint(center) + (q * Vector3::down()) * out;
    rotation = q * Quaternion::AngleAxis(steerAngle, Vector3::up()) * Quaternion::AngleAxis(spinDegrees_, Vector3::right());
}

Rigidbody* WheelCollider::attachedRigidbody() const {
    if (Rigidbody* b = body_.get()) return b;
    return getComponentInParent<Rigidbody>();
}

void WheelCollider::onEnable() {
    physics_ = &Physics::of(gameObject().world());
    physics_->addWheel(*this);
    registered_ = true;
}

void WheelCollider::onDisable() {
    if (physics_ && registered_) physics_->removeWheel(*this);
    registered_ = false;
    grounded_ = false;
    hitCollider_ = {};
}

}  // namespace engine
