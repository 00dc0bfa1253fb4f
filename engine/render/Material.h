#pragma once
// How a surface is drawn, as data: the renderer reads it, game code tunes it. Materials are
// shared between renderers through std::shared_ptr, so a change to a shared material (its
// render queue, say) shows on every renderer that draws with it.
#include <string>
#include <utility>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"

namespace engine {

// How a texture continues past its 0..1 coordinates.
enum class TextureWrap { Repeat, Clamp };

class Material {
public:
    // Queue of ordinary opaque geometry; lower queues draw earlier.
    static constexpr int kDefaultRenderQueue = 2000;
    // From this queue on a material is drawn with the transparent surfaces, back to front.
    static constexpr int kTransparentQueue = 3000;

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
    TextureWrap mainTextureWrap = TextureWrap::Repeat;
    // Lit surfaces take the scene's directional light and ambient colour (when the scene has a
    // light and the mesh has normals); unlit ones show their colour as it is.
    bool lit = true;

    bool hasMainTexture() const { return !mainTexture.empty(); }
    // Drawn after every opaque surface, back to front, without writing depth.
    bool isTransparent() const { return renderQueue >= kTransparentQueue || color.a < 1.0f; }
};

}  // namespace engine
