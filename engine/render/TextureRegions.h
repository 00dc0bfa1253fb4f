#pragma once
// What parts of a texture look like to a renderer that wants to draw them more cheaply: a
// part whose texels are all one colour can be drawn as that plain colour (no texture to
// sample), a part with no see-through texel needs no blending, and a texture whose colour
// changes only along one axis, and evenly, can be drawn as colours at the corners of the
// surface (a sky gradient).
//
// Texture coordinates here are those of the renderer: u to the right, v up from the bottom of
// the image (the image's last row of pixels is v = 0).
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Texture.h"

namespace engine {

// Everything a bilinear filter can reach of the texels under a rectangle of texture
// coordinates [u0, u1] x [v0, v1], and `margin` texels further round it (what mipmaps of a
// texture drawn smaller than its size average in).
struct RegionLook {
    bool uniform = false;         // all those texels have the same colour (within one step)
    Color32 color;                // that colour, when uniform
    std::uint8_t minAlpha = 0;    // the clearest of them
    bool opaque() const { return minAlpha == 255; }
};
// `repeat`: the texture repeats past its edges (else its edge texels are clamped). An empty
// texture, or a rectangle with a coordinate that is not finite, gives a look that is neither
// uniform nor opaque.
RegionLook lookOfRegion(const Texture& t, float u0, float v0, float u1, float v1, int margin, bool repeat);

// A texture whose colour changes only along one axis, and evenly: every row (or column) of
// texels is one colour, and those colours lie on a straight line from the first to the last.
struct TextureRamp {
    bool alongV = true;  // the colour changes with v (rows of one colour); else with u
    int texels = 0;      // along that axis
    Color first, last;   // at the centres of the first and last texels along it (v = 0 or u = 0 first)

    // The colour that a bilinear filter gives at texture coordinate `t` along the axis.
    Color at(float t, bool repeat) const;
    // Where, between texture coordinates t0 < t1, the filtered colour changes its slope (the
    // centres of the end texels, where clamping or wrapping round begins), in order, into
    // `out`; false when there are more than `most` of them.
    bool bends(float t0, float t1, bool repeat, std::size_t most, std::vector<float>& out) const;
};
// Nothing when the texture is not such a ramp (within `tolerance` steps of colour) or is
// empty. A texture of one colour is a ramp whose ends are alike.
std::optional<TextureRamp> rampOf(const Texture& t, int tolerance = 1);

}  // namespace engine
