#pragma once
// A capsule around `center`: `height` is the whole length, caps included, along the local
// axis `direction` (0 = x, 1 = y, 2 = z). A height below twice the radius is a sphere.
#include "engine/core/Vector3.h"
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() : Collider(Kind::Capsule) {}
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
};

}  // namespace engine
