#pragma once
// Sets the scale factor of the canvas on the same object. Scaling with the screen size fits
// the reference resolution to the screen, blending between fitting the width (match 0) and
// the height (match 1) on a logarithmic scale, so 0.5 is the geometric mean of the two.
#include "engine/core/Vector2.h"
#include "engine/scene/Component.h"

namespace engine {

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0;  // 0..1
    float scaleFactor = 1;         // ConstantPixelSize

    // Pixels per canvas unit for a screen of `screenSize` pixels.
    float scaleFor(Vector2 screenSize) const;
};

}  // namespace engine
