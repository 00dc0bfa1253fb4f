#pragma once
// A sprite (or a plain colour without one). A filled image shows only the part given by its
// fill amount, from the left or the bottom (origin 0) or from the right or the top (origin 1):
// progress bars and timers. The uv rectangle picks the part of the sprite shown; moving it
// past the sprite's edge repeats the sprite, which scrolls a strip across the image.
//
// A sliced image keeps the corners of its sprite at a fixed size whatever the element's size
// (panels and buttons drawn from one small rounded sprite): `sliceBorder` cuts the sprite into
// 3 x 3 parts (fractions of the sprite from its left, bottom, right and top edges) and
// `sliceSize` is how large the border parts are drawn, in canvas units. The corners keep their
// size, the edges stretch along one axis and the middle along both; borders larger than the
// element shrink together so that they still fit.
#include <array>
#include <string>

#include "engine/core/Mathf.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Filled, Sliced };
    enum class FillMethod { Horizontal, Vertical };

    const std::string& sprite() const { return sprite_; }
    void setSprite(std::string name) { sprite_ = std::move(name); }

    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    // In texture coordinates: x, y is the bottom-left of the part shown, as on meshes.
    Rect2D uvRect{0, 0, 1, 1};
    // Sliced: left, bottom, right, top.
    std::array<float, 4> sliceBorder{0.25f, 0.25f, 0.25f, 0.25f};
    std::array<float, 4> sliceSize{16, 16, 16, 16};
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount) { fillAmount_ = Mathf::Clamp01(amount); }

private:
    std::string sprite_;
    float fillAmount_ = 1;
};

}  // namespace engine
