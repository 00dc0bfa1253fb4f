#include "scenes/CartShadow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Quaternion.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "ride/MovementCar.h"

namespace {
// The blot floats this far above the ground, so that the ground never covers it.
constexpr float kLift = 0.06f;
// A hit farther than this along the track is an old one: the ray meets nothing now.
constexpr float kStaleHitX = 3;
}  // namespace

void CartShadow::lateUpdate() {
    MovementCar* c = car.get();
    engine::MeshRenderer* drawing = blot.get();
    if (!c || !drawing) return;
    const engine::RaycastHit& hit = c->hit;
    const engine::Vector3 at = c->transform().position();
    const float height = at.y - hit.point.y;
    const bool shown = hit.collider() && std::fabs(hit.point.x - at.x) < kStaleHitX && height >= 0 && height < maxHeight;
    drawing->setEnabled(shown);
    if (!shown) return;
    const float k = height / maxHeight;
    engine::Transform& t = transform();
    t.setPosition(hit.point + hit.normal * kLift);
    t.setRotation(engine::Quaternion::FromToRotation({0, 1, 0}, hit.normal));
    t.setLocalScale(engine::Vector3::one() * (1 - 0.5f * k));
    if (auto m = drawing->material()) m->color.a = opacity * (1 - k);
}
