#pragma once
// A sphere of `radius` around `center` in the object's own space; the largest scale axis
// scales the radius.
#include "engine/core/Vector3.h"
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(Kind::Sphere) {}
    Vector3 center;
    float radius = 0.5f;
};

}  // namespace engine
