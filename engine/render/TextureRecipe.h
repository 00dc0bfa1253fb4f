#pragma once
// Textures made from small JSON recipes instead of committed image files: a size and a list
// of layers painted over each other (alpha "over" compositing), e.g.
//
//   { "size": [256, 256],
//     "layers": [ { "type": "solid", "color": "#6b4a2b" },
//                 { "type": "noise", "color": "#3d2a17", "scale": 8, "octaves": 4, "seed": 2 },
//                 { "type": "circle", "center": [0.5, 0.5], "radius": 0.3, "softness": 0.05,
//                   "color": [1, 1, 1, 0.8] } ] }
//
// Coordinates are fractions of the image, u to the right and v down from the top row.
// Colours are "#rrggbb", "#rrggbbaa" or [r, g, b] / [r, g, b, a] in 0..1.
// Layer types:
//   solid     color
//   gradient  from, to, direction "vertical" (top to bottom) | "horizontal" | "radial" (centre out)
//   checker   cells [nx, ny], colors [a, b]
//   noise     color, scale (cells across, whole numbers tile seamlessly), octaves, seed,
//             range [lo, hi] (noise values mapped to 0..1 coverage), amount (0..1)
//   stripes   color, count, width (fraction of a period covered), vertical (bool), softness
//   circle    color, center [u, v], radius, softness (all in fractions of the width)
//   rect      color, rect [u, v, w, h], radius (corner), softness
//   blades    color, count, seed, height [min, max], width (grass blades rising from the bottom)
//   polygon   color, points [[u, v], ...] (at least 3, even-odd filled), softness
//   line      color, points (at least 2), width, closed (bool), softness: a stroke with round
//             ends and joins, for icons and lettering
//   ring      color, center, radius, width, from, to (degrees clockwise from the top; the
//             whole circle by default), softness
// Lengths (radius, width, softness) are fractions of the width; v is scaled to match.
// Every layer may also carry "opacity" (0..1).
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/Texture.h"

namespace engine {

// The texture a recipe describes, named `name`; nothing (one warning naming `name`) when the
// recipe is not valid. Sizes are limited to 4096 x 4096.
std::optional<Texture> generateTexture(std::string_view recipeJson, const std::string& name);

}  // namespace engine
