/*
 * Gives a renderer its own material by copying the shared one on first request and putting the
 * copy in its place, so other renderers keep the original.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

std::shared_ptr<Material> MeshRenderer::material() {
    if (hasInstance()) return instance_;
    if (!sharedMaterial) {
        log::error("MeshRenderer on '{}' has no material", gameObject().name());
        return nullptr;
    }
    instance_ = std::make_shared<Material>(*sharedMaterial);
    instance_->name = sharedMaterial->name + " (Instance)";
    sharedMaterial = instance_;
    return instance_;
}

}  // namespace engine
