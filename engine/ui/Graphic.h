#pragma once
// Something the canvas draws with a colour: an image or a text.
//
// The colour drawn is color() times the tint (which the selectable that uses this graphic
// sets for its normal / highlighted / pressed / disabled state) times the canvas groups'
// alpha. A greyed graphic is drawn in the grey of that colour's lightness (a widget that cannot
// be used; its picture's own shading stays). A disabled graphic is neither drawn nor hit by the
// pointer; one that is not a raycast target is drawn but lets the pointer through.
#include "engine/core/Color.h"
#include "engine/scene/Component.h"

namespace engine {

class Graphic : public Component {
public:
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    float alpha() const { return color_.a; }
    void setAlpha(float a) { color_.a = a; }

    bool raycastTarget = true;

    Color tint() const { return tint_; }
    void setTint(Color c) { tint_ = c; }
    bool greyed() const { return greyed_; }
    void setGreyed(bool on) { greyed_ = on; }

private:
    Color color_ = Color::white();
    Color tint_ = Color::white();
    bool greyed_ = false;
};

}  // namespace engine
