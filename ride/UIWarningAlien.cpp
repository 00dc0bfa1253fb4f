/*
 * Blinks an image by running an endless tween on its alpha. hasTween guards both ends, so a
 * repeated start adds no second tween and a stop without a start does nothing.
 */
#include "ride/UIWarningAlien.h"

namespace {
constexpr float kBlinkSeconds = 0.1f;
}  // namespace

UIWarningAlien::UIWarningAlien() {
    expose("StartWarning", &UIWarningAlien::StartWarning);
    expose("StopWarning", &UIWarningAlien::StopWarning);
    expose("changeColor", &UIWarningAlien::changeColor);
}

void UIWarningAlien::start() {
    if (engine::Image* image = warningImage.get()) image->setEnabled(false);
}

void UIWarningAlien::StartWarning() {
    if (hasTween) return;
    engine::Image* image = warningImage.get();
    // Leaves before hasTween is set, so a start without an image can be tried again later.
    if (!image) return;
    hasTween = true;
    image->setEnabled(true);
    auto& tw = engine::tweens();
    tw.cancel(image->gameObject());
    // Alpha falls from 1 to 0 in 0.1 seconds and climbs back in another 0.1, a full blink every
    // 0.2.
    blink_ = tw.value(
        image->gameObject(), 1.0f, 0.0f, kBlinkSeconds,
        [self = engine::Ref<UIWarningAlien>(this)](float v) {
            if (UIWarningAlien* s = self.get()) s->changeColor(v);
        },
        engine::TweenOptions("linear").loop(engine::LoopType::PingPong).ignoreTimeScale());
}

void UIWarningAlien::StopWarning() {
    if (!hasTween) return;
    engine::tweens().cancel(blink_);
    blink_ = 0;
    if (engine::Image* image = warningImage.get()) image->setEnabled(false);
    hasTween = false;
}

void UIWarningAlien::changeColor(float value) {
    if (engine::Image* image = warningImage.get()) image->setAlpha(value);
}
