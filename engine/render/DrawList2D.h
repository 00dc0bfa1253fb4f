#pragma once
// What the UI canvas and the immediate-mode GUI hand to the renderer each frame: quads and text
// runs in screen pixels (origin at the top-left, y down), drawn in list order.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"

namespace engine {

struct Rect2D {
    float x = 0, y = 0, width = 0, height = 0;  // top-left corner and size, in pixels
};

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                       LowerCenter, LowerRight };

struct DrawItem2D {
    enum class Kind { Quad, Text };
    Kind kind = Kind::Quad;
    Rect2D rect;
    Color color = Color::white();
    float rotationDegrees = 0;      // about the rect's centre, positive = anticlockwise on screen
    // Quad: the sprite (texture name) and the part of it shown, in 0..1 texture coordinates
    // (x, y is the part's bottom-left corner, v up as on meshes); empty sprite = plain colour.
    std::string sprite;
    Rect2D uv{0, 0, 1, 1};
    // Text: laid out inside `rect`.
    std::string text;               // UTF-8
    std::string font;               // "" = the default font; CJK text falls back by itself
    float fontSize = 32;            // pixels
    TextAlign align = TextAlign::MiddleCenter;
    bool outline = false;
    Color outlineColor = Color::black();
    float outlineWidth = 1;
    // Text: shrink the size until the wrapped text fits `rect` (down to a readable minimum).
    bool fit = false;
    // Clipping rectangle (scroll views); width 0 = none.
    Rect2D clip{0, 0, 0, 0};
};

struct DrawList2D {
    std::vector<DrawItem2D> items;
    void clear() { items.clear(); }
};

}  // namespace engine
