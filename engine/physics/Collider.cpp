/*
 * Ties a collider to the physics world while it is enabled: enabling registers it, disabling
 * removes it. Its body is looked up in the physics world while a record exists there, and by
 * searching the parents otherwise.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {

// The copy starts without a world or a record; its own onEnable registers it.
Collider::Collider(const Collider& other) : Component(other), isTrigger(other.isTrigger), kind_(other.kind_) {}

Collider::~Collider() {
    // Normally gone at onDisable; a collider torn down without it leaves without messages.
    if (physics_ && record_) physics_->removeCollider(*this, false);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (physics_ && record_) return physics_->colliderBody(*this);
    return getComponentInParent<Rigidbody>();
}

GameObject& Collider::reportObject() const {
    Rigidbody* body = attachedRigidbody();
    return body ? body->gameObject() : gameObject();
}

void Collider::onEnable() {
    physics_ = &Physics::of(gameObject().world());
    physics_->addCollider(*this);
}

void Collider::onDisable() {
    if (physics_) physics_->removeCollider(*this);
}

}  // namespace engine
