#pragma once
// The HUD's alien warning: an image that blinks while the aliens are close. The blink runs
// on real time, so it keeps going in slow motion.
#include "engine/anim/TweenSystem.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"

class UIWarningAlien : public engine::Behaviour {
public:
    engine::Ref<engine::Image> warningImage;
    bool hasTween = false;  // the blink is running

    UIWarningAlien();

    void start() override;

    void StartWarning();
    void StopWarning();
    // The image keeps its colour and takes `value` as its alpha.
    void changeColor(float value);

private:
    engine::TweenId blink_ = 0;
};
