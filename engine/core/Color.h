/*
 * Holds a colour either as floats for arithmetic or as bytes for compact storage. Float arithmetic
 * does not clamp, so values may leave the nominal range until toColor32 brings them back.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// Declared early because Color names it as a return type before its definition.
struct Color32;

// Linear RGBA, each channel nominally in [0, 1].
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static Color Lerp(Color a, Color b, float t);  // t clamped
    Color32 toColor32() const;                     // channels clamped, rounded
    // "#rrggbb" or "#rrggbbaa"; nothing for any other text.
    static std::optional<Color> fromHex(std::string_view text);
    // Alpha is scaled along with the colour: opaque white times 0.5 has alpha 0.5.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    // Alpha is summed too, so two opaque colours give alpha 2.
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    // Compares floats exactly, so nearly equal colours differ and a NaN channel is unequal even to
    // itself.
    constexpr bool operator==(const Color&) const = default;
};

// Defaults to opaque black, as Color does.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
        : r(r_), g(g_), b(b_), a(a_) {}
    Color toColor() const;
    constexpr bool operator==(const Color32&) const = default;
};

}  // namespace engine
