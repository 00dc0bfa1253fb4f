#pragma once
// A box of `size`, centred at `center` in the object's own space (scaled with the object).
#include "engine/core/Vector3.h"
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(Kind::Box) {}
    Vector3 center;
    Vector3 size = Vector3::one();
};

}  // namespace engine
