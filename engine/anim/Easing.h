#pragma once
// The named ease curves of the tween package. Every curve maps progress t in [0, 1] to an
// eased fraction: 0 at t = 0 and 1 at t = 1, except "punch", a kick that settles back at 0.
// Some curves leave [0, 1] on the way (back, elastic, spring overshoot; punch swings both ways).
#include <array>
#include <optional>
#include <string_view>

namespace engine {

enum class EaseCurve {
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    Linear, Spring,
    InBounce, OutBounce, InOutBounce,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    Punch,
};

inline constexpr int kEaseCurveCount = static_cast<int>(EaseCurve::Punch) + 1;

// Indexed by the curve's value.
inline constexpr std::array<std::string_view, kEaseCurveCount> kEaseCurveNames = {
    "easeInQuad",    "easeOutQuad",    "easeInOutQuad",
    "easeInCubic",   "easeOutCubic",   "easeInOutCubic",
    "easeInQuart",   "easeOutQuart",   "easeInOutQuart",
    "easeInQuint",   "easeOutQuint",   "easeInOutQuint",
    "easeInSine",    "easeOutSine",    "easeInOutSine",
    "easeInExpo",    "easeOutExpo",    "easeInOutExpo",
    "easeInCirc",    "easeOutCirc",    "easeInOutCirc",
    "linear",        "spring",
    "easeInBounce",  "easeOutBounce",  "easeInOutBounce",
    "easeInBack",    "easeOutBack",    "easeInOutBack",
    "easeInElastic", "easeOutElastic", "easeInOutElastic",
    "punch",
};

// The curve's name as callers write it ("easeInQuad", "linear", "spring", "punch").
std::string_view easeCurveName(EaseCurve curve);
// The curve of that exact name; nothing for an unknown name.
std::optional<EaseCurve> easeCurveFromName(std::string_view name);

// The package default, used wherever a tween names no curve.
inline constexpr EaseCurve kDefaultEase = EaseCurve::OutExpo;  // "easeOutExpo"
// The curve of that name; an unknown name logs an error and gives the default.
EaseCurve easeCurveOrDefault(std::string_view name);

// The eased fraction at progress t (clamped to [0, 1]).
float evaluateEase(EaseCurve curve, float t);

}  // namespace engine
