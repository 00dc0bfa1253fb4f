#pragma once
// How a surface is drawn, as data: the renderer reads it, game code tunes it. Materials are
// shared between renderers through std::shared_ptr, so a change to a shared material (its
// render queue, say) shows on every renderer that draws with it.
#include <string>
#include <utility>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"

namespace engine {

class Material {
public:
    // Queue of ordinary opaque geometry; lower queues draw earlier.
    static constexpr int kDefaultRenderQueue = 2000;

    Material() = default;
    explicit Material(std::string name_) : name(std::move(name_)) {}

    std::string name;
    // Resource name of the main texture and its size in texels; empty name = no texture.
    std::string mainTexture;
    int mainTextureWidth = 0;
    int mainTextureHeight = 0;
    Vector2 mainTextureOffset = Vector2::zero();
    Vector2 mainTextureScale = Vector2::one();
    Color color = Color::white();
    int renderQueue = kDefaultRenderQueue;

    bool hasMainTexture() const { return !mainTexture.empty(); }
};

}  // namespace engine
