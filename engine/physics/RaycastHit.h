#pragma once
// What a ray cast met. The references read as empty once their objects are destroyed, so a
// hit may be kept across frames.
#include "engine/core/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Ref.h"

namespace engine {

class GameObject;
class Transform;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;  // unit surface normal facing the ray's origin side
    float distance = 0;
    Ref<Collider> colliderRef;
    Ref<Rigidbody> rigidbodyRef;

    Collider* collider() const { return colliderRef.get(); }
    Rigidbody* rigidbody() const { return rigidbodyRef.get(); }
    // The collider's own object.
    GameObject* gameObject() const;
    // The body's transform when the collider is part of one, else the collider's.
    Transform* transform() const;
};

}  // namespace engine
