#pragma once
// A ray-cast wheel of the nearest Rigidbody above it.
//
// Every physics step the wheel casts a ray from its centre along its object's down axis, as
// long as the suspension travel plus the radius. On a hit the suspension pushes the body up
// with a spring and a damper that settle it where the travel is `targetPosition` of the way
// out (the spring carries the body's share of its weight there), and the tyre resists
// sliding along its axle (the object's right axis). The wheel rolls along its object's
// forward axis. Triggers, the body's own colliders and layers that the body's layer does not
// collide with are never hit. A wheel of a kinematic body only senses the ground.
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class Collider;
class Physics;
class Rigidbody;

struct JointSpring {
    float spring = 35000.0f;      // newtons per unit of compression
    float damper = 4500.0f;       // newtons per unit per second
    float targetPosition = 0.5f;  // rest point: 0 fully compressed, 1 fully extended
};

struct WheelHit {
    Vector3 point;        // where the ray met the ground
    Vector3 normal;       // the ground's normal there
    Vector3 forwardDir;   // rolling direction along the ground
    Vector3 sidewaysDir;  // axle direction along the ground
    float force = 0;         // suspension force of the last step, newtons
    float sidewaysSlip = 0;  // ground speed along sidewaysDir that the grip left
    Collider* collider = nullptr;
};

class WheelCollider final : public Component {
public:
    WheelCollider() = default;
    WheelCollider(const WheelCollider& other);
    WheelCollider& operator=(const WheelCollider&) = delete;
    ~WheelCollider() override;

    Vector3 center;  // in the object's own space (scaled with it)
    float radius = 0.5f;              // world units, not scaled
    float suspensionDistance = 0.3f;  // travel, world units
    JointSpring suspensionSpring;
    float forwardStiffness = 1.0f;   // grip along the rolling direction (motor and brake)
    float sidewaysStiffness = 1.0f;  // grip along the axle
    float motorTorque = 0;           // newton metres, positive drives forward
    float brakeTorque = 0;
    float steerAngle = 0;            // degrees about the wheel's up axis
    float wheelDampingRate = 0.25f;  // spin lost per second in the air (fraction)

    // The last physics step found ground under the wheel.
    bool isGrounded() const { return grounded_; }
    // False while the wheel is in the air.
    bool getGroundHit(WheelHit& hit) const;
    // Centre and rotation of the visible wheel: down the suspension to where it rests, turned
    // by the steering and the accumulated spin.
    void getWorldPose(Vector3& position, Quaternion& rotation) const;
    float rpm() const { return rpm_; }
    Rigidbody* attachedRigidbody() const;

    void onEnable() override;
    void onDisable() override;

private:
    friend class Physics;
    bool grounded_ = false;
    WheelHit hit_;
    Ref<Collider> hitCollider_;
    float extension_ = -1;  // current travel out of the suspension; < 0 until simulated
    float spinDegrees_ = 0;
    float spinRate_ = 0;     // radians per second
    float rpm_ = 0;
    Physics* physics_ = nullptr;
    Ref<Rigidbody> body_;
    bool registered_ = false;
};

}  // namespace engine
