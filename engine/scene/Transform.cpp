/*
 * Stores each object's pose relative to its parent and derives world poses by walking the parent
 * links. Setters convert world values into the parent's space, store only the local value and call
 * touched(), which stamps the transform from the world's clock; position() and rotation() check
 * those stamps up the chain before reusing a cached result. Re-parenting updates both ends of the
 * link, bumps the make-up version of the parents involved and moves the hierarchy clock, so that
 * cached active states are worked out again.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

// The clock, the parent link and the cached stamps keep their defaults, so the copy tracks no
// changes until a world gives it a clock.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

Transform* Transform::getChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// The local pose is left alone, so the world pose may jump; touched() is still needed because
// world values cached below were computed through the old parent.
void Transform::detachFromParent() {
    if (!parent_) return;
    std::erase(parent_->children_, this);
    parent_->gameObject().madeOver();
    parent_ = nullptr;
    touched();
    gameObject().world().hierarchyChanged();
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->isChildOf(*this)) return;  // would make a cycle
    bool wasActive = gameObject().activeInHierarchy();
    // Read before detaching, since all three are derived through the old parent.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    detachFromParent();
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        parent_->gameObject().madeOver();
    }
    touched();
    gameObject().world().hierarchyChanged();
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        // Undoes lossyScale() axis by axis: a world scale of 6 under a parent scale of 2 is stored
        // as 3. On an axis where the parent's scale is 0 the world value is stored as it is.
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        auto div = [](float a, float b) { return b == 0 ? a : a / b; };
        localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
        touched();
    }
    // Compared only after the move, so a move between two active parents runs no callbacks.
    bool nowActive = gameObject().activeInHierarchy();
    if (wasActive != nowActive) gameObject().propagateActivation(nowActive);
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// The index counts after removal: with children A, B, C, moving A to 1 gives B, A, C, and moving
// it to 9 clamps to 2 and gives B, C, A.
void Transform::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    std::erase(s, this);
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
    parent_->gameObject().madeOver();
}

void Transform::setAsLastSibling() { setSiblingIndex(1 << 30); }
void Transform::setAsFirstSibling() { setSiblingIndex(0); }

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

// Each part takes the first live child of that name and does not go back to try a later sibling of
// the same name. Empty parts are skipped, so "A//B" equals "A/B", and a path of slashes alone
// gives nullptr.
Transform* Transform::find(std::string_view path) const {
    if (path.empty()) return nullptr;
    const Transform* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->isAlive() && c->gameObject().isAlive() && c->gameObject().name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    return at == this ? nullptr : const_cast<Transform*>(at);
}

Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    if (cacheCurrent(worldPositionAt_)) return worldPosition_;
    // Recurses up to the root; the result stays usable until this transform or an ancestor is
    // touched, even if the clock moves for others.
    worldPosition_ = parent_->transformPoint(localPosition_);
    worldPositionAt_ = poseClock();
    return worldPosition_;
}

void Transform::setPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    touched();
}

Quaternion Transform::rotation() const {
    if (!parent_) return localRotation_;
    if (cacheCurrent(worldRotationAt_)) return worldRotation_;
    worldRotation_ = parent_->rotation() * localRotation_;
    worldRotationAt_ = poseClock();
    return worldRotation_;
}

void Transform::setRotation(Quaternion q) {
    q = q.normalized();
    // World rotation is parent * local, hence local is inverse(parent) * world; normalizing keeps
    // rounding errors from building up.
    localRotation_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * q).normalized() : q;
    touched();
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(s, t->localScale_);
    return s;
}

void Transform::rotate(Vector3 eulers, Space relativeTo) {
    Quaternion r = Quaternion::Euler(eulers);
    if (relativeTo == Space::Self) {
        localRotation_ = (localRotation_ * r).normalized();
        touched();
    } else
        setRotation(r * rotation());
}

void Transform::rotate(Vector3 axis, float angle, Space relativeTo) {
    if (relativeTo == Space::Self) {
        localRotation_ = (localRotation_ * Quaternion::AngleAxis(angle, axis)).normalized();
        touched();
    } else
        setRotation(Quaternion::AngleAxis(angle, axis) * rotation());
}

void Transform::translate(Vector3 delta, Space relativeTo) {
    if (relativeTo == Space::Self)
        setPosition(position() + transformDirection(delta));
    else
        setPosition(position() + delta);
}

void Transform::lookAt(Vector3 worldPosition, Vector3 worldUp) {
    Vector3 dir = worldPosition - position();
    // Closer than about 1e-6 units the direction means nothing, so the rotation is kept.
    if (dir.sqrMagnitude() < 1e-12f) return;
    setRotation(Quaternion::LookRotation(dir, worldUp));
}

// Scale, then rotation, then offset, then the parent's turn: without rotation, x = 1 with scale 2
// at position 5 gives 7.
Vector3 Transform::transformPoint(Vector3 local) const {
    Vector3 p = localRotation_ * Vector3::Scale(local, localScale_) + localPosition_;
    return parent_ ? parent_->transformPoint(p) : p;
}

// Undoes transformPoint from the root inwards: 7 - 5 = 2, divided by scale 2, gives 1. An axis
// with scale 0 cannot be undone and gives 0.
Vector3 Transform::inverseTransformPoint(Vector3 world) const {
    Vector3 p = parent_ ? parent_->inverseTransformPoint(world) : world;
    p = Quaternion::Inverse(localRotation_) * (p - localPosition_);
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {div(p.x, localScale_.x), div(p.y, localScale_.y), div(p.z, localScale_.z)};
}

Vector3 Transform::inverseTransformDirection(Vector3 world) const {
    return Quaternion::Inverse(rotation()) * world;
}

// Like transformPoint without the offsets; unlike transformDirection it applies the scales.
Vector3 Transform::transformVector(Vector3 local) const {
    Vector3 v = localRotation_ * Vector3::Scale(local, localScale_);
    return parent_ ? parent_->transformVector(v) : v;
}

}  // namespace engine
