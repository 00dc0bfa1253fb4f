#include "ride/FramingMeter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/physics/Physics.h"
#include "engine/render/Frustum.h"
#include "engine/render/Matrix4x4.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {
// After every other late update, so the camera has made its last move of the frame.
constexpr int kAfterEveryone = 1 << 20;
// How near its resting place the camera must be for the cart's size to count as at rest.
constexpr float kRestingReach = 0.5f;
}  // namespace

FramingMeter::FramingMeter() { setExecutionOrder(kAfterEveryone); }

void FramingMeter::start() {
    if (!camera) camera = engine::Camera::main();
}

namespace {
// Bit for bit, so that a kept matrix is exactly the one the values would give again.
template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void CartOutline::clear() {
    cart_.reset();
    parts_.clear();
}

// Whether what was learnt still describes the cart: the same cart, and no part of it gained
// or lost a component or a child since. Parents come before their children in the list, so
// a part that left is never looked at: its parent's make-up changed first.
bool CartOutline::holds(const engine::GameObject& cart) const {
    if (cart_.get() != &cart || parts_.empty()) return false;
    for (const Part& p : parts_)
        if (p.object->makeupVersion() != p.makeup) return false;
    return true;
}

int CartOutline::learn(const engine::Transform& t, int parent) {
    const int index = static_cast<int>(parts_.size());
    const engine::GameObject& o = t.gameObject();
    Part part;
    part.object = &o;
    part.makeup = o.makeupVersion();
    part.parent = parent;
    for (const auto& c : o.components()) {
        if (const auto* renderer = engine::detail::componentAs<engine::MeshRenderer>(*c)) part.renderers.push_back(renderer);
        if (const auto* filter = engine::detail::componentAs<engine::MeshFilter>(*c)) part.filters.push_back(filter);
    }
    part.shows = !part.renderers.empty();
    parts_.push_back(part);
    for (const engine::Transform* child : t.children())
        if (parts_[static_cast<std::size_t>(learn(*child, index))].shows) parts_[static_cast<std::size_t>(index)].shows = true;
    parts_[static_cast<std::size_t>(index)].end = static_cast<int>(parts_.size());
    return index;
}

// Down the cart's active parts with each one's world matrix worked out once from its
// parent's: the cart's parts move every frame, so no cached world matrix holds, and asking
// each part for its own would check and rebuild its whole chain of parents again.
std::optional<engine::Bounds> CartOutline::bounds(const engine::GameObject& cart) {
    std::optional<engine::Bounds> box;
    if (!cart.activeInHierarchy()) return box;
    if (!holds(cart)) {
        clear();
        cart_.reset(const_cast<engine::GameObject*>(&cart));
        learn(cart.transform(), -1);
    }
    toWorld_.resize(parts_.size());
    const engine::Transform* holder = cart.transform().parent();
    const engine::Matrix4x4 aboveCart = holder ? engine::Matrix4x4::localToWorld(*holder) : engine::Matrix4x4::identity();
    for (std::size_t i = 0; i < parts_.size();) {
        Part& p = parts_[i];
        const engine::GameObject& part = *p.object;
        if (!p.shows || !part.activeSelf()) {
            i = static_cast<std::size_t>(p.end);
            continue;
        }
        const engine::Transform& t = part.transform();
        const engine::Matrix4x4& parentToWorld = p.parent < 0 ? aboveCart : toWorld_[static_cast<std::size_t>(p.parent)];
        const engine::Vector3 position = t.localPosition(), scale = t.localScale();
        const engine::Quaternion rotation = t.localRotation();
        if (!p.placed || !sameBits(position, p.position) || !sameBits(scale, p.scale) || !sameBits(rotation, p.rotation)) {
            p.local = engine::Matrix4x4::TRS(position, rotation, scale);
            p.position = position;
            p.scale = scale;
            p.rotation = rotation;
            p.placed = true;
        }
        toWorld_[i] = parentToWorld * p.local;
        // Any renderer switched on shows the part's mesh: that of its first mesh filter.
        bool shown = false;
        for (std::size_t r = 0; r < p.renderers.size() && !shown; ++r)
            shown = p.renderers[r]->isAlive() && p.renderers[r]->enabled();
        const engine::MeshFilter* filter = nullptr;
        for (std::size_t f = 0; shown && f < p.filters.size() && !filter; ++f)
            if (p.filters[f]->isAlive()) filter = p.filters[f];
        if (filter && filter->sharedMesh) {
            const engine::Bounds b = engine::transformBounds(filter->sharedMesh->bounds(), toWorld_[i]);
            if (!box) {
                box = b;
            } else {
                box->min = engine::Vector3::Min(box->min, b.min);
                box->max = engine::Vector3::Max(box->max, b.max);
            }
        }
        ++i;
    }
    return box;
}

std::optional<engine::Bounds> FramingMeter::cartBounds(const engine::GameObject& cart) {
    CartOutline outline;
    return outline.bounds(cart);
}

float FramingMeter::screenHeightShare(const engine::Camera& camera, const engine::Bounds& box) {
    // The box's top and bottom through its middle: the near corners of a deep box would
    // count its depth as height.
    const engine::Vector3 mid = box.center();
    const float top = camera.worldToViewportPoint({mid.x, box.max.y, mid.z}).y;
    const float bottom = camera.worldToViewportPoint({mid.x, box.min.y, mid.z}).y;
    return std::abs(top - bottom);
}

bool FramingMeter::inView(const engine::Camera& camera, engine::Vector3 point) {
    const engine::Vector3 v = camera.worldToViewportPoint(point);
    return v.z > camera.nearClipPlane && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
}

void FramingMeter::lateUpdate() {
    MovementCar* c = car.get();
    engine::Camera* lens = camera.get();
    if (!c || !lens || !lens->enabled()) return;
    ++figures_.frames;

    // In the air from the take-off until the front wheel touches down again.
    const bool airborne = c->backFloor;
    if (airborne && !airborne_) {
        ++figures_.jumps;
        lostThisJump_ = false;
    }
    airborne_ = airborne;

    if (!airborne) {
        // At rest: alone in the cart, with the camera back at its resting place (not pulled
        // back after a jump nor swooping out for slow motion).
        const bool resting = lens->transform().localPosition().magnitude() < kRestingReach;
        if (c->numCharactersInCar != 0 || !resting) return;
        const std::optional<engine::Bounds> box = outline_.bounds(c->gameObject());
        if (box) {
            const double share = screenHeightShare(*lens, *box);
            figures_.cartHeightMin = figures_.restFrames ? std::min(figures_.cartHeightMin, share) : share;
            figures_.cartHeightSum += share;
            ++figures_.restFrames;
        }
        return;
    }

    ++figures_.jumpFrames;
    const std::optional<engine::Bounds> box = outline_.bounds(c->gameObject());
    if (box && inView(*lens, box->min) && inView(*lens, box->max)) ++figures_.cartInView;
    // The ground straight below: where the shadow lies and about where the cart comes down.
    const engine::Vector3 at = c->transform().position();
    auto below = engine::Physics::get().raycast(at, {0, -1, 0}, engine::Physics::kInfinity,
                                                engine::Physics::kDefaultRaycastLayers, engine::QueryTriggers::Ignore);
    const bool seen = below && inView(*lens, below->point);
    if (below) {
        figures_.heightMax = std::max(figures_.heightMax, static_cast<double>(at.y - below->point.y));
        figures_.groundLowest =
            std::min(figures_.groundLowest, static_cast<double>(lens->worldToViewportPoint(below->point).y));
    }
    if (seen) {
        ++figures_.groundInView;
    } else if (!lostThisJump_) {
        lostThisJump_ = true;
        ++figures_.jumpsGroundLost;
    }
}
