/*
 * Forwards identity queries to the owning object and turns changes of the enabled flag into life
 * cycle calls.
 */
#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

// Owner, creation index and the awoken, started, enabled-call and registered flags keep their
// defaults, so a copy begins its own life cycle once attached.
Component::Component(const Component& other)
    : Trackable(other),
      cloner_(other.cloner_),
      typeKey_(other.typeKey_),
      executionOrder_(other.executionOrder_),
      enabled_(other.enabled_),
      hooks_(other.hooks_) {}

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }
const std::string& Component::tag() const { return owner_->tag(); }
bool Component::compareTag(const std::string& tag) const { return owner_->compareTag(tag); }

bool Component::isActiveAndEnabled() const {
    return isAlive() && enabled_ && owner_ && owner_->activeInHierarchy();
}

void Component::setExecutionOrder(int order) { executionOrder_ = order; }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Without a live, non-prefab owner only the flag changes and no hook runs.
    if (!owner_ || !isAlive() || owner_->isPrefab()) return;
    World& world = owner_->world();
    if (world.building()) return;
    if (on) {
        if (owner_->activeInHierarchy()) world.componentActivated(*this);
    } else if (onEnableCalled_) {
        // Cleared before the hook, so that disabling again from inside onDisable cannot run it
        // twice.
        onEnableCalled_ = false;
        onDisable();
    }
}

}  // namespace engine
