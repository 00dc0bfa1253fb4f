#pragma once
// A body moved by the physics world: gravity, velocity, forces and contacts.
//
// Its shape is made of the colliders on its object and on child objects that have no body of
// their own. After every physics step the body's pose is written to its Transform; a script
// that moves the Transform teleports the body at the next step (velocity kept).
// A kinematic body is not moved by the world: it follows its Transform (or movePosition)
// and pushes dynamic bodies out of its way.
//
// Forces and velocity changes requested with addForce wait for the next physics step and
// apply to that one step only. velocity() reads and setVelocity() writes at once.
#include <cstdint>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class Physics;
namespace detail {
struct BodyRecord;
}

enum class ForceMode {
    Force,           // newtons over the step: dv = F / m * dt
    Acceleration,    // mass ignored: dv = a * dt
    Impulse,         // dv = J / m
    VelocityChange,  // dv as given
};

// Axes that physics may not change, in world space; combine with |.
struct RigidbodyConstraints {
    static constexpr unsigned None = 0;
    static constexpr unsigned FreezePositionX = 1u << 1;
    static constexpr unsigned FreezePositionY = 1u << 2;
    static constexpr unsigned FreezePositionZ = 1u << 3;
    static constexpr unsigned FreezeRotationX = 1u << 4;
    static constexpr unsigned FreezeRotationY = 1u << 5;
    static constexpr unsigned FreezeRotationZ = 1u << 6;
    static constexpr unsigned FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
    static constexpr unsigned FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
    static constexpr unsigned FreezeAll = FreezePosition | FreezeRotation;
};

class Rigidbody final : public Component {
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody& other);  // copies the settings and velocities, not the physics state
    Rigidbody& operator=(const Rigidbody&) = delete;
    ~Rigidbody() override;

    // World-space linear velocity (units per second) and angular velocity (radians per
    // second about each world axis; positive turns as Quaternion::AngleAxis does).
    Vector3 velocity() const;
    void setVelocity(Vector3 v);
    Vector3 angularVelocity() const;
    void setAngularVelocity(Vector3 w);

    void addForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void addTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    // Mass in kilograms; values below 1e-7 are raised to it.
    float mass() const { return mass_; }
    void setMass(float mass);
    // Linear and angular drag: each step the velocity is multiplied by max(0, 1 - drag * dt).
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool on);
    unsigned constraints() const { return constraints_; }
    void setConstraints(unsigned flags);

    // The body's pose in the physics world (the Transform's until the body is built).
    Vector3 position() const;
    Quaternion rotation() const;
    // Moves the body to the pose at the next physics step: a kinematic body sweeps there and
    // pushes what it meets; a dynamic body is teleported.
    void movePosition(Vector3 position);
    void moveRotation(Quaternion rotation);

    void onEnable() override;
    void onDisable() override;

private:
    friend class Physics;
    void settingsChanged();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    unsigned constraints_ = RigidbodyConstraints::None;

    // Kept here while the body is not in the physics world.
    Vector3 velocity_;
    Vector3 angularVelocity_;

    // Requests for the next step.
    Vector3 force_, acceleration_, impulse_, velocityChange_;
    Vector3 torque_, angularAcceleration_, angularImpulse_, angularVelocityChange_;
    bool hasMovePosition_ = false, hasMoveRotation_ = false;
    Vector3 movePosition_;
    Quaternion moveRotation_;

    Physics* physics_ = nullptr;
    detail::BodyRecord* record_ = nullptr;
};

}  // namespace engine
