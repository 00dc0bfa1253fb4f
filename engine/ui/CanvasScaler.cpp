/*
 * Computes pixels per canvas unit, either as a fixed factor or as a blend of the width and height
 * ratios.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {

float CanvasScaler::scaleFor(Vector2 screenSize) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    if (screenSize.x <= 0 || screenSize.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    float logWidth = std::log2(screenSize.x / referenceResolution.x);
    float logHeight = std::log2(screenSize.y / referenceResolution.y);
    // For 3840x1080 against 1920x1080 at match 0.5, logs 1 and 0 blend to 0.5, giving about 1.41.
    return std::exp2(Mathf::LerpUnclamped(logWidth, logHeight, Mathf::Clamp01(matchWidthOrHeight)));
}

}  // namespace engine
