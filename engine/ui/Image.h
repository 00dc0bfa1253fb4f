#pragma once
// A sprite (or a plain colour without one). A filled image shows only the part given by its
// fill amount, from the left or the bottom (origin 0) or from the right or the top (origin 1):
// progress bars and timers. The uv rectangle picks the part of the sprite shown; moving it
// past the sprite's edge repeats the sprite, which scrolls a strip across the image.
#include <string>

#include "engine/core/Mathf.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical };

    const std::string& sprite() const { return sprite_; }
    void setSprite(std::string name) { sprite_ = std::move(name); }

    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    // In texture coordinates: x, y is the bottom-left of the part shown, as on meshes.
    Rect2D uvRect{0, 0, 1, 1};
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount) { fillAmount_ = Mathf::Clamp01(amount); }

private:
    std::string sprite_;
    float fillAmount_ = 1;
};

}  // namespace engine
