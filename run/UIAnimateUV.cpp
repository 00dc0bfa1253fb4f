#include "run/UIAnimateUV.h"

#include <cmath>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"

void UIAnimateUV::lateUpdate() {
    auto* renderer = getComponent<engine::MeshRenderer>();
    if (!renderer || !renderer->sharedMaterial) return;
    // The fraction is taken of the real time itself (kept in double, so it stays exact over
    // a long session) and then scaled.
    double t = engine::World::current().timeState().unscaledTime;
    float fraction = static_cast<float>(t - std::floor(t));
    renderer->material()->mainTextureOffset = {fraction * scrollSpeed, 0};
}
