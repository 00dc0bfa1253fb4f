#include "scenes/LoadingScene.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "progress/TrText.h"
#include "screens/UILoading.h"
#include "screens/UILoadingWheel.h"

namespace {
constexpr const char* kLayout = "ui/layouts/loading";

void translate(engine::World& world, const char* path, const char* id) {
    if (engine::GameObject* go = world.find(path)) go->addComponent<TrText>().stringId = id;
}
}  // namespace

void buildLoadingScene(engine::World& world) {
    engine::EventSystem::ensure(world);
    auto& ui = world.createObject("UI");
    auto& loading = ui.addComponent<UILoading>();
    engine::GameObject* wheel = nullptr;
    if (engine::loadLayoutResource(world, kLayout, &ui.transform())) {
        if (engine::GameObject* label = world.find("UI/Canvas/LoadingText")) {
            loading.LoadingText = label->getComponent<engine::Text>();
            translate(world, "UI/Canvas/LoadingText", "loadingtitle");
        }
        if (engine::GameObject* tip = world.find("UI/Canvas/TipPanel/Tip")) loading.tipText = tip->getComponent<engine::Text>();
        translate(world, "UI/Canvas/TipPanel/TipTitle", "loadingtiptitle");
        wheel = world.find("UI/Canvas/Wheel");
    }
    // The wheel's turns let the ride in; without the layout an unseen one still does.
    if (!wheel) wheel = &world.createObject("Wheel", &ui.transform());
    wheel->addComponent<UILoadingWheel>().loading = loading;
}
