#pragma once
// Base of the shapes that push bodies apart, report trigger volumes and stop ray casts.
//
// A collider belongs to the nearest Rigidbody on its own object or a parent: it is then one
// part of that body's compound shape, moves with it and reports to the body's object.
// Without a body anywhere above it the collider is static; a static collider that a script
// moves is moved in the physics world at the next step (or Physics::syncTransforms).
//
// The settings are plain fields; the physics world compares them, the object's layer and
// its parent at every step and rebuilds what changed. A collider takes part while
// it is enabled on an active object.
#include <cstdint>

#include "engine/scene/Component.h"

namespace engine {

class GameObject;
class Physics;
class Rigidbody;
namespace detail {
struct ColliderRecord;
}

class Collider : public Component {
public:
    enum class Kind { Box, Sphere, Capsule, Mesh };

    Collider(const Collider& other);  // copies the settings, not the physics state
    Collider& operator=(const Collider&) = delete;
    ~Collider() override;

    // A trigger pushes nothing: it reports onTriggerEnter/onTriggerExit to the objects that
    // come in and go out, and ray casts skip it unless asked otherwise.
    bool isTrigger = false;

    Kind kind() const { return kind_; }
    // The body this collider is a part of; nullptr for a static collider.
    Rigidbody* attachedRigidbody() const;
    // The object whose components receive this collider's trigger messages: the attached
    // body's object, or the collider's own.
    GameObject& reportObject() const;

    void onEnable() override;
    void onDisable() override;

protected:
    explicit Collider(Kind kind) : kind_(kind) {}

private:
    friend class Physics;
    Kind kind_;
    Physics* physics_ = nullptr;
    detail::ColliderRecord* record_ = nullptr;
};

}  // namespace engine
