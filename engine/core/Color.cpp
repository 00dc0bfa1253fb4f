#include "engine/core/Color.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {

Color Color::Lerp(Color a, Color b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace {
std::uint8_t toByte(float channel) {
    // NaN clamps to 0 rather than poisoning the conversion.
    float c = channel == channel ? Mathf::Clamp01(channel) : 0.0f;
    return static_cast<std::uint8_t>(std::lround(c * 255.0f));
}
}  // namespace

Color32 Color::toColor32() const { return {toByte(r), toByte(g), toByte(b), toByte(a)}; }

Color Color32::toColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

}  // namespace engine
