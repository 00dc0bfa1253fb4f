#pragma once
// A sprite (or a plain colour without one). A filled image shows only the part given by its
// fill amount, from the left or the bottom (origin 0) or from the right or the top (origin 1):
// progress bars and timers.
#include <string>

#include "engine/core/Mathf.h"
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
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount) { fillAmount_ = Mathf::Clamp01(amount); }

private:
    std::string sprite_;
    float fillAmount_ = 1;
};

}  // namespace engine
