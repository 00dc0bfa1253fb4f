#pragma once
// A text label laid out inside its element's rectangle.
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

private:
    std::string text_;
    std::string font_;
    float fontSize_ = 32;
    TextAlign alignment_ = TextAlign::UpperLeft;
};

}  // namespace engine
