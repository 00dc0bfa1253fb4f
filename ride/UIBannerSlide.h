#pragma once
// The slide the run's banners share: a rectangle's anchored position tweened from one place
// to another in real time, then an optional next step.
#include <functional>

#include "engine/anim/TweenSystem.h"
#include "engine/core/Vector2.h"
#include "engine/ui/RectTransform.h"

namespace banner {

constexpr float kSlideSeconds = 0.5f;

// Nothing happens without a rectangle; the tween belongs to the rectangle's object.
inline engine::TweenId slide(engine::RectTransform* rect, engine::Vector2 from, engine::Vector2 to, float delay,
                             std::function<void()> then) {
    if (!rect) return 0;
    engine::Ref<engine::RectTransform> target(rect);
    return engine::tweens().value(
        rect->gameObject(), from, to, kSlideSeconds,
        [target](engine::Vector2 p) {
            if (engine::RectTransform* r = target.get()) r->anchoredPosition = p;
        },
        engine::TweenOptions("linear").delay(delay).ignoreTimeScale().onComplete(std::move(then)));
}

}  // namespace banner
