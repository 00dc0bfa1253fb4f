#pragma once
// Something the canvas draws with a colour: an image or a text.
#include "engine/core/Color.h"
#include "engine/scene/Component.h"

namespace engine {

class Graphic : public Component {
public:
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    float alpha() const { return color_.a; }
    void setAlpha(float a) { color_.a = a; }

private:
    Color color_ = Color::white();
};

}  // namespace engine
