/*
 * Tracks whether an object is active, passes changes down its subtree and delivers messages by
 * operation name. The active state is cached against the world's hierarchy clock, so a change must
 * reach the world before the state is asked again. Callbacks may alter the hierarchy while it is
 * being walked, so the loops use indices or copies and check state again after calls.
 */
#include "engine/scene/GameObject.h"

#include "engine/core/Log.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/World.h"

namespace engine {

GameObject::GameObject(World& world, Scene* scene, std::string name, int id)
    : world_(&world), scene_(scene), name_(std::move(name)), id_(id) {}

GameObject::~GameObject() {
    // Children are owned by the scene, not by us; only our components go with us.
    components_.clear();
}

std::uint64_t GameObject::queryOrder() const {
    // The top bit sorts persistent objects after all others, while joined_ stays below it: a
    // persistent object with joined_ 5 comes after an ordinary one with 900.
    constexpr std::uint64_t kPersistent = std::uint64_t{1} << 63;
    return (scene_ == world_->persistent_.get() ? kPersistent : 0) | joined_;
}

bool GameObject::isPrefab() const { return scene_ == world_->prefabs_.get(); }

bool GameObject::activeInHierarchy() const {
    // Asked far more often than any object is (de)activated or moved to another parent.
    if (activeAt_ == world_->hierarchyClock_) return activeCached_;
    // An object is active only if it is not pending destruction and it and every ancestor are
    // switched on.
    bool active = !pendingDestroy_;
    for (const Transform* t = transform_; active && t; t = t->parent())
        if (!t->gameObject().activeSelf_) active = false;
    activeCached_ = active;
    activeAt_ = world_->hierarchyClock_;
    return active;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    bool was = activeInHierarchy();
    activeSelf_ = active;
    // Must come between the two queries, or the second would return the answer cached by the
    // first.
    world_->hierarchyChanged();
    bool now = activeInHierarchy();
    // Under an inactive parent, switching on gives false before and after, so no callback runs.
    if (was != now) propagateActivation(now);
}

void GameObject::propagateActivation(bool becameActive) {
    if (isPrefab() || pendingDestroy_) return;
    // While the world is being built the hooks are skipped, but the walk still goes on to the
    // children.
    if (!world_->building()) {
        // Index loop: a callback may add components to this object.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            if (!c.isAlive()) continue;
            if (becameActive) {
                world_->componentActivated(c);
            } else {
                if (c.onEnableCalled_) {
                    // Cleared first, so a nested deactivation inside onDisable does not call the
                    // hook again.
                    c.onEnableCalled_ = false;
                    c.onDisable();
                }
                if (auto b = dynamic_cast<Behaviour*>(&c)) b->stopAllCoroutines();
            }
            if (activeInHierarchy() != becameActive) return;  // a callback flipped us back
        }
    }
    // The children as they are now: a callback may move one elsewhere.
    SmallList<Transform*, 16> kids;
    for (Transform* child : transform_->children()) kids.push_back(child);
    for (std::size_t i = 0; i < kids.size(); ++i) {
        GameObject& o = kids[i]->gameObject();
        // A child that is itself switched off was inactive before and remains so, as does
        // everything below it.
        if (o.activeSelf_ && o.isAlive()) o.propagateActivation(becameActive);
    }
}

void GameObject::attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    c->seq_ = world_->nextComponentSeq_++;
    // Taken before the move, which leaves c null. The world is told last, when owner, index and
    // list entry are all in place.
    Component& ref = *c;
    components_.push_back(std::move(c));
    madeOver();
    world_->componentAttached(ref);
}

int GameObject::sendMessage(const std::string& operation, const Args& args, bool requireReceiver) {
    int received = 0;
    if (isAlive() && activeInHierarchy()) {
        for (size_t i = 0; i < components_.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(components_[i].get());
            // The enabled flag is not tested, so disabled behaviours receive messages too.
            if (!b || !b->isAlive() || !b->hasOperation(operation)) continue;
            try {
                b->callOperation(operation, args);
            } catch (const std::exception& e) {
                log::error("{} on {} failed: {}", operation, name_, e.what());
            }
            // An operation that threw a std::exception still counts as received, and the next
            // behaviour gets its turn.
            ++received;
            if (!isAlive()) break;
        }
    }
    if (received == 0 && requireReceiver)
        log::error("SendMessage {} has no receiver on '{}'", operation, name_);
    return received;
}

int GameObject::broadcastMessage(const std::string& operation, const Args& args, bool requireReceiver) {
    // Collected before any call, since an operation may change the subtree being visited.
    std::vector<Ref<GameObject>> targets;
    visitSubtree(false, [&](const GameObject& o) {
        targets.emplace_back(const_cast<GameObject*>(&o));
        return true;
    });
    int received = 0;
    for (auto& t : targets)
        if (t) received += t->sendMessage(operation, args, false);
    if (received == 0 && requireReceiver)
        log::error("BroadcastMessage {} has no receiver on '{}'", operation, name_);
    return received;
}

GameObject* GameObject::Find(std::string_view nameOrPath) { return World::current().find(nameOrPath); }
GameObject* GameObject::FindWithTag(std::string_view tag) { return World::current().findWithTag(tag); }
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    return World::current().findAllWithTag(tag);
}

}  // namespace engine
