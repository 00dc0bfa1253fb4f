/*
 * Resolves a hit's references at call time, so a body destroyed since the cast makes transform()
 * fall back to the collider's own.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/scene/GameObject.h"

namespace engine {

GameObject* RaycastHit::gameObject() const {
    Collider* c = collider();
    return c ? &c->gameObject() : nullptr;
}

Transform* RaycastHit::transform() const {
    if (Rigidbody* b = rigidbody()) return &b->transform();
    Collider* c = collider();
    return c ? &c->transform() : nullptr;
}

}  // namespace engine
