#pragma once
// A text label laid out inside its element's rectangle. With best fit the drawn size shrinks
// (never grows) until the wrapped text fits the rectangle: a label keeps to its button in
// every language.
#include <string>

#include "engine/render/DrawList2D.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Text : public Graphic {
public:
    const std::string& text() const { return text_; }
    void setText(std::string t) { text_ = std::move(t); }
    const std::string& font() const { return font_; }  // "" = the default font
    void setFont(std::string name) { font_ = std::move(name); }
    float fontSize() const { return fontSize_; }       // canvas units
    void setFontSize(float size) { fontSize_ = size; }
    TextAlign alignment() const { return alignment_; }
    void setAlignment(TextAlign a) { alignment_ = a; }
    bool bestFit() const { return bestFit_; }
    void setBestFit(bool on) { bestFit_ = on; }

private:
    std::string text_;
    std::string font_;
    float fontSize_ = 32;
    TextAlign alignment_ = TextAlign::UpperLeft;
    bool bestFit_ = false;
};

}  // namespace engine
