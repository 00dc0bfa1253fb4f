#pragma once
// The launch scene's behaviour: sets up the long-lived services in their fixed order, applies
// the player's saved volumes, and opens the main menu when the logo animation has ended.
#include "engine/scene/Behaviour.h"
#include "engine/scene/CallbackList.h"
#include "engine/scene/Ref.h"

class LogoAnimation;

class PreIntro : public engine::Behaviour {
public:
    PreIntro();

    // The services of the whole process, in the order they are made, and the saved volumes.
    // The application also calls it when it starts in another scene than the launch.
    static void startServices();

    void start() override;
    void onDestroy() override;
    // The logo animation has ended: the main menu.
    void LoadNextScene();

private:
    engine::Ref<LogoAnimation> logo_;
    engine::CallbackList<>::Id subscription_ = 0;
};
