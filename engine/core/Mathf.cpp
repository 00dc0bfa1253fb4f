/*
 * Scalar helpers for interpolation, wrapping and comparison; the angle functions build on Repeat,
 * which brings negative input into range.
 */
#include "engine/core/Mathf.h"

#include <cmath>

namespace engine::Mathf {

float InverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Repeat(float t, float length) {
    // floor rounds down, so -30 with length 360 gives 330; the clamp absorbs rounding error at the
    // ends.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
    // From 350 to 10: -340 wraps to 20. From 10 to 350: 340 becomes -20.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

bool Approximately(float a, float b) {
    float scale = std::fmax(std::fabs(a), std::fabs(b));
    // The Epsilon term keeps the tolerance above zero, so two zeros pass the strict comparison.
    return std::fabs(b - a) < std::fmax(1e-6f * scale, Epsilon * 8.0f);
}

int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace engine::Mathf
