/*
 * Maps tween progress to eased fractions with small closed-form functions, and converts between
 * curve values and their names. Progress enters through evaluateEase(), which clamps it to [0, 1]
 * and picks one formula, so the private helpers can rely on that range. Nothing here keeps state,
 * so a result depends on the curve and t alone. Several formulas only come close to 0 or 1 at
 * their ends; those pin the end values explicitly so that a tween comes to rest exactly on its
 * target.
 */
#include "engine/anim/Easing.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

namespace engine {

namespace {

constexpr float kPi = Mathf::PI;
constexpr float kBackOvershoot = 1.70158f;
constexpr float kElasticPeriod = 0.3f;

// Power curves: in = t^n, out mirrors it, in-out joins the two halves at t = 0.5.
float powIn(float t, int n) { return std::pow(t, static_cast<float>(n)); }
float powOut(float t, int n) { return 1 - std::pow(1 - t, static_cast<float>(n)); }
float powInOut(float t, int n) {
    // The factor 2^(n-1) makes this half reach 0.5 at t = 0.5, where the other half starts. With n
    // = 2, t = 0.25 gives 2 * 0.0625 = 0.125 and t = 0.75 gives 1 - 0.25 / 2 = 0.875.
    if (t < 0.5f) return std::pow(2.0f, static_cast<float>(n - 1)) * std::pow(t, static_cast<float>(n));
    return 1 - std::pow(-2 * t + 2, static_cast<float>(n)) / 2;
}

// The bare power is 2^-10, about 0.001, at t = 0 and never reaches zero, so the start is pinned;
// expoOut pins its end for the same reason.
float expoIn(float t) { return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1)); }
float expoOut(float t) { return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t); }
float expoInOut(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    if (t < 0.5f) return 0.5f * std::pow(2.0f, 20 * t - 10);
    return 1 - 0.5f * std::pow(2.0f, -20 * t + 10);
}

// Rounding could push the radicand just below zero, and the square root would then be NaN; max()
// prevents that in all three circular curves.
float circIn(float t) { return 1 - std::sqrt(std::max(0.0f, 1 - t * t)); }
float circOut(float t) { return std::sqrt(std::max(0.0f, 1 - (t - 1) * (t - 1))); }
float circInOut(float t) {
    float u = 2 * t;
    if (u < 1) return 0.5f * (1 - std::sqrt(std::max(0.0f, 1 - u * u)));
    u -= 2;
    return 0.5f * (std::sqrt(std::max(0.0f, 1 - u * u)) + 1);
}

// Four parabolic hops of shrinking height, the last one landing on 1.
float bounceOut(float t) {
    // k is d squared, so the first parabola reaches exactly 1 at t = 1/d. Each later piece is
    // centred on its hop's lowest point and adds that height: the second bottoms out at 0.75 and
    // is back at 1 at both edges, as 7.5625 * (0.5/2.75)^2 = 0.25. Changing k or d alone opens
    // gaps between the pieces.
    constexpr float k = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return k * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return k * t * t + 0.984375f;
}
float bounceIn(float t) { return 1 - bounceOut(1 - t); }
float bounceInOut(float t) {
    if (t < 0.5f) return 0.5f * bounceIn(2 * t);
    return 0.5f * bounceOut(2 * t - 1) + 0.5f;
}

// Back curves pull away before heading for the end (or shoot past it and return).
float backIn(float t) {
    constexpr float s = kBackOvershoot;
    // Negative until t = s / (s + 1), about 0.63, with the lowest value near -0.1 at t = 0.42; at
    // t = 1 the bracket is 1.
    return t * t * ((s + 1) * t - s);
}
float backOut(float t) {
    constexpr float s = kBackOvershoot;
    float u = t - 1;
    return u * u * ((s + 1) * u + s) + 1;
}
float backInOut(float t) {
    // Each half is scaled by 0.5, so the larger s keeps the pull-back near 0.1 as in backIn.
    constexpr float s = kBackOvershoot * 1.525f;
    float u = 2 * t;
    if (u < 1) return 0.5f * (u * u * ((s + 1) * u - s));
    u -= 2;
    return 0.5f * (u * u * ((s + 1) * u + s) + 2);
}

// Elastic curves: a decaying sine of period 0.3 (0.45 for in-out) around the end value.
float elasticIn(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr float p = kElasticPeriod;
    // A quarter period of phase shift puts the sine at -1 when u = 0, so the negated product meets
    // 1 at the end without a jump.
    constexpr float s = p / 4;
    float u = t - 1;
    return -(std::pow(2.0f, 10 * u) * std::sin((u - s) * (2 * kPi) / p));
}
float elasticOut(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr float p = kElasticPeriod;
    constexpr float s = p / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * (2 * kPi) / p) + 1;
}
float elasticInOut(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr float p = kElasticPeriod * 1.5f;
    constexpr float s = p / 4;
    float u = 2 * t - 1;
    // At u = 0 the sine is -1, so both halves meet at 0.5.
    if (u < 0) return -0.5f * std::pow(2.0f, 10 * u) * std::sin((u - s) * (2 * kPi) / p);
    return 0.5f * std::pow(2.0f, -10 * u) * std::sin((u - s) * (2 * kPi) / p) + 1;
}

// Overshoots the end a few times with a shrinking swing and settles on it.
float spring(float t) {
    // The sine term fades to nothing at t = 1, leaving 1 * 1. The base 1 - t must not be negative,
    // since a fractional power of a negative number is NaN.
    return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t) * (1 + 1.2f * (1 - t));
}

// A kick towards the end value that dies away and settles back where it started.
float punch(float t) {
    // The formula still gives a little under 0.001 at t = 1, so the end is pinned to leave no
    // offset behind. The first swing is the largest: at t = 0.075 the sine is 1 and the value
    // about 0.59.
    if (t <= 0 || t >= 1) return 0;
    return std::pow(2.0f, -10 * t) * std::sin(t * (2 * kPi) / kElasticPeriod);
}

}  // namespace

std::string_view easeCurveName(EaseCurve curve) {
    // A negative value wraps to a huge index here, so the single upper bound check rejects it too
    // and the result is an empty name.
    auto i = static_cast<std::size_t>(curve);
    return i < kEaseCurveNames.size() ? kEaseCurveNames[i] : std::string_view{};
}

std::optional<EaseCurve> easeCurveFromName(std::string_view name) {
    // The index is cast straight to the enum, so the name table and the enumerators must stay in
    // the same order.
    for (std::size_t i = 0; i < kEaseCurveNames.size(); ++i)
        if (kEaseCurveNames[i] == name) return static_cast<EaseCurve>(i);
    return std::nullopt;
}

EaseCurve easeCurveOrDefault(std::string_view name) {
    if (auto c = easeCurveFromName(name)) return *c;
    log::error("Unknown ease curve '{}', using '{}'", name, easeCurveName(kDefaultEase));
    return kDefaultEase;
}

float evaluateEase(EaseCurve curve, float t) {
    t = Mathf::Clamp01(t);
    switch (curve) {
        case EaseCurve::InQuad: return powIn(t, 2);
        case EaseCurve::OutQuad: return powOut(t, 2);
        case EaseCurve::InOutQuad: return powInOut(t, 2);
        case EaseCurve::InCubic: return powIn(t, 3);
        case EaseCurve::OutCubic: return powOut(t, 3);
        case EaseCurve::InOutCubic: return powInOut(t, 3);
        case EaseCurve::InQuart: return powIn(t, 4);
        case EaseCurve::OutQuart: return powOut(t, 4);
        case EaseCurve::InOutQuart: return powInOut(t, 4);
        case EaseCurve::InQuint: return powIn(t, 5);
        case EaseCurve::OutQuint: return powOut(t, 5);
        case EaseCurve::InOutQuint: return powInOut(t, 5);
        case EaseCurve::InSine: return 1 - std::cos(t * kPi / 2);
        case EaseCurve::OutSine: return std::sin(t * kPi / 2);
        case EaseCurve::InOutSine: return 0.5f * (1 - std::cos(kPi * t));
        case EaseCurve::InExpo: return expoIn(t);
        case EaseCurve::OutExpo: return expoOut(t);
        case EaseCurve::InOutExpo: return expoInOut(t);
        case EaseCurve::InCirc: return circIn(t);
        case EaseCurve::OutCirc: return circOut(t);
        case EaseCurve::InOutCirc: return circInOut(t);
        case EaseCurve::Linear: return t;
        case EaseCurve::Spring: return spring(t);
        case EaseCurve::InBounce: return bounceIn(t);
        case EaseCurve::OutBounce: return bounceOut(t);
        case EaseCurve::InOutBounce: return bounceInOut(t);
        case EaseCurve::InBack: return backIn(t);
        case EaseCurve::OutBack: return backOut(t);
        case EaseCurve::InOutBack: return backInOut(t);
        case EaseCurve::InElastic: return elasticIn(t);
        case EaseCurve::OutElastic: return elasticOut(t);
        case EaseCurve::InOutElastic: return elasticInOut(t);
        case EaseCurve::Punch: return punch(t);
    }
    // Reached only by a value that matches no enumerator, which then behaves as linear.
    return t;
}

}  // namespace engine
