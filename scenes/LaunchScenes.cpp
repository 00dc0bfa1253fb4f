#include "scenes/LaunchScenes.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutLoader.h"
#include "progress/TrText.h"
#include "services/LogoAnimation.h"
#include "services/PreIntro.h"

namespace {
constexpr const char* kLayout = "ui/layouts/launch";
}

void buildPreIntroScene(engine::World& world) {
    engine::EventSystem::ensure(world);
    auto& ui = world.createObject("UI");
    auto& logo = ui.addComponent<LogoAnimation>();
    // Without its layout (one line names the file) the logo still times the launch.
    if (engine::loadLayoutResource(world, kLayout, &ui.transform())) {
        if (engine::GameObject* title = world.find("UI/Canvas/Logo")) {
            logo.logo = title;
            logo.fade = title->getComponent<engine::CanvasGroup>();
        }
        if (engine::GameObject* skip = world.find("UI/Canvas/Skip")) skip->addComponent<TrText>().stringId = "launchskip";
    }
    world.createObject("PreIntro").addComponent<PreIntro>();
}
