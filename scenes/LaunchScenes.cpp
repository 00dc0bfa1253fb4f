/*
 * Builds the launch scene from two separate objects, one timing and fading the logo and one
 * starting the services, and creates both whether or not the layout loads.
 */
#include "scenes/LaunchScenes.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "services/LogoAnimation.h"
#include "services/PreIntro.h"
#include "services/UIKit.h"

namespace {
constexpr const char* kLayout = "ui/layouts/launch";
}

void buildPreIntroScene(engine::World& world) {
    auto& ui = world.createObject("UI");
    auto& logo = ui.addComponent<LogoAnimation>();
    // Without its layout (one line names the file) the logo still times the launch.
    if (engine::GameObject* canvas = UIKit::loadLayout(world, kLayout, &ui.transform())) {
        if (engine::GameObject* title = UIKit::child(canvas, "Logo")) {
            // The fade is taken from the same object as the logo; without a CanvasGroup there it
            // is null, and the logo is still set.
            logo.logo = title;
            logo.fade = title->getComponent<engine::CanvasGroup>();
        }
    }
    world.createObject("PreIntro").addComponent<PreIntro>();
}
