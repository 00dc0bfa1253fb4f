/*
 * Blends colours and converts them between float channels, bytes and hex text, with 255 standing
 * for a full channel throughout.
 */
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
    // Rounds to nearest rather than truncating: 0.5 gives 127.5 and so 128.
    return static_cast<std::uint8_t>(std::lround(c * 255.0f));
}
}  // namespace

Color32 Color::toColor32() const { return {toByte(r), toByte(g), toByte(b), toByte(a)}; }

Color Color32::toColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }


std::optional<Color> Color::fromHex(std::string_view s) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
    // Alpha starts at 1, so the six-digit form comes out opaque.
    float channel[4] = {0, 0, 0, 1};
    // Each pass reads two digits into one channel. In "#ff8000" the pair "80" is 8 * 16 + 0 = 128,
    // about 0.502. One bad digit rejects the whole text.
    for (std::size_t i = 1, c = 0; i + 1 < s.size(); i += 2, ++c) {
        int value = 0;
        for (char ch : {s[i], s[i + 1]}) {
            const int d = ch >= '0' && ch <= '9' ? ch - '0'
                          : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                          : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                   : -1;
            if (d < 0) return std::nullopt;
            value = value * 16 + d;
        }
        channel[c] = static_cast<float>(value) / 255.0f;
    }
    return Color(channel[0], channel[1], channel[2], channel[3]);
}

}  // namespace engine
