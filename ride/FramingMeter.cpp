#include "ride/FramingMeter.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/render/Frustum.h"
#include "engine/render/Matrix4x4.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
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
// Down the cart's active objects with each one's world matrix worked out once from its
// parent's: the cart's parts move every frame, so no cached world matrix holds, and asking
// each part for its own would check and rebuild its whole chain of parents again.
void addPartBounds(const engine::Transform& t, const engine::Matrix4x4& parentToWorld,
                   std::optional<engine::Bounds>& box) {
    const engine::GameObject& part = t.gameObject();
    if (!part.activeSelf()) return;
    const engine::Matrix4x4 toWorld =
        parentToWorld * engine::Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale());
    for (const auto& c : part.components()) {
        if (!c->isAlive()) continue;
        auto* renderer = engine::detail::componentAs<engine::MeshRenderer>(*c);
        if (!renderer || !renderer->enabled()) continue;
        auto* filter = part.getComponent<engine::MeshFilter>();
        if (!filter || !filter->sharedMesh) continue;
        const engine::Bounds b = engine::transformBounds(filter->sharedMesh->bounds(), toWorld);
        if (!box) {
            box = b;
            continue;
        }
        box->min = engine::Vector3::Min(box->min, b.min);
        box->max = engine::Vector3::Max(box->max, b.max);
    }
    for (const engine::Transform* child : t.children()) addPartBounds(*child, toWorld, box);
}
}  // namespace

std::optional<engine::Bounds> FramingMeter::cartBounds(const engine::GameObject& cart) {
    std::optional<engine::Bounds> box;
    if (!cart.activeInHierarchy()) return box;
    const engine::Transform& root = cart.transform();
    const engine::Matrix4x4 parentToWorld =
        root.parent() ? engine::Matrix4x4::localToWorld(*root.parent()) : engine::Matrix4x4::identity();
    addPartBounds(root, parentToWorld, box);
    return box;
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
        const std::optional<engine::Bounds> box = cartBounds(c->gameObject());
        if (box) {
            const double share = screenHeightShare(*lens, *box);
            figures_.cartHeightMin = figures_.restFrames ? std::min(figures_.cartHeightMin, share) : share;
            figures_.cartHeightSum += share;
            ++figures_.restFrames;
        }
        return;
    }

    ++figures_.jumpFrames;
    const std::optional<engine::Bounds> box = cartBounds(c->gameObject());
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
