#pragma once
// The credits scene: the title bounces in and the names roll up (the animation state
// "logo_credit"); back (the button, Escape, B) returns to the main menu.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "services/UIKit.h"

namespace engine {
class Animator;
}

class UICreditsAnimatorCtr : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animator;

    UICreditsAnimatorCtr();

    void start() override;
    void loadMainMenuScene();

private:
    UIKit::PopupId screen_ = 0;
};
