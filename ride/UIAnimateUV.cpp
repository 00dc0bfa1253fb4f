#include "ride/UIAnimateUV.h"

#include <cmath>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"

void UIAnimateUV::lateUpdate() {
    auto* image = getComponent<engine::Image>();
    auto* renderer = image ? nullptr : getComponent<engine::MeshRenderer>();
    if (!image && (!renderer || !renderer->sharedMaterial)) return;
    // The fraction is taken of the real time itself (kept in double, so it stays exact over
    // a long session) and then scaled.
    double t = engine::World::current().timeState().unscaledTime;
    float offset = static_cast<float>(t - std::floor(t)) * scrollSpeed;
    if (image) {
        image->uvRect.x = offset;
        image->uvRect.y = 0;
    } else {
        renderer->material()->mainTextureOffset = {offset, 0};
    }
}
