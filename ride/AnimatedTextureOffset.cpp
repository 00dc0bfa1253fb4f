#include "ride/AnimatedTextureOffset.h"

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

void AnimatedTextureOffset::start() {
    setEnabled(false);
    if (setUp()) setEnabled(true);
}

bool AnimatedTextureOffset::setUp() {
    auto* renderer = getComponent<engine::MeshRenderer>();
    if (!renderer) {
        engine::log::error("Error in AnimatedTextureOffset: Could not find a renderer on this object.");
        return false;
    }
    // A renderer draws with one material here, so the only candidate is number 0.
    bool named = renderer->sharedMaterial && baseMaterialName(renderer->sharedMaterial->name) == materialName;
    if (!named || !renderer->sharedMaterial->hasMainTexture()) {
        engine::log::error("Error in Material Name.");
        return false;
    }
    materialNumber = 0;
    renderer_ = renderer;
    renderer->material()->mainTextureScale = {offsetRatio, 1};
    jointController = jointObject;
    if (!jointController) {
        // Without a joint there is nothing to sample; staying off beats failing every frame.
        engine::log::error("Error in AnimatedTextureOffset: no joint object is set on '{}'.", gameObject().name());
        return false;
    }
    return true;
}

void AnimatedTextureOffset::update() {
    if (timer > 0) {
        timer -= engine::Time::deltaTime();
        return;
    }
    if (!jointController || !renderer_) return;
    engine::Vector3 scale = jointController->transform().localScale();
    jointScale = isXOffset ? scale.x : scale.y;
    currentOffset = jointScale * offsetRatio;
    if (currentOffset != previousOffset) {
        if (auto material = renderer_->material()) material->mainTextureOffset = {currentOffset, 0};
        previousOffset = currentOffset;
    }
    timer = frameRate > 0 ? 1.0f / static_cast<float>(frameRate) : 0.0f;
}

std::string AnimatedTextureOffset::baseMaterialName(std::string name) {
    static const std::string suffix = " (Instance)";
    for (auto at = name.find(suffix); at != std::string::npos; at = name.find(suffix)) name.erase(at, suffix.size());
    return name;
}
