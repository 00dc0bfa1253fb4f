/*
 * Turns a wheel by unscaled frame time and reports each finished turn to UILoading::changeScene(),
 * which ignores it until the load is ready.
 */
#include "screens/UILoadingWheel.h"

#include "engine/core/Quaternion.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "screens/UILoading.h"

void UILoadingWheel::update() {
    if (turnSeconds <= 0) return;
    angle_ += 360.0f * engine::Time::unscaledDeltaTime() / turnSeconds;
    bool turned = angle_ >= 360.0f;
    // Subtracting instead of zeroing keeps the overshoot: 365 degrees becomes 5, so the turning
    // stays even.
    if (turned) {
        angle_ -= 360.0f;
        ++turns_;
    }
    // Clockwise, as a wheel rolling to the right.
    transform().setLocalRotation(engine::Quaternion::Euler(0, 0, -angle_));
    if (turned)
        if (UILoading* screen = loading.get()) screen->changeScene();
}
