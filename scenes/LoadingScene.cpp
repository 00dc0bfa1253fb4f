/*
 * Builds the loading screen from two linked components, UILoading on the "UI" object for the texts
 * and UILoadingWheel on the wheel, which is handed the first one.
 */
#include "scenes/LoadingScene.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "screens/UILoading.h"
#include "screens/UILoadingWheel.h"
#include "services/UIKit.h"

namespace {
constexpr const char* kLayout = "ui/layouts/loading";
}  // namespace

void buildLoadingScene(engine::World& world) {
    auto& ui = world.createObject("UI");
    auto& loading = ui.addComponent<UILoading>();
    engine::GameObject* wheel = nullptr;
    if (engine::GameObject* canvas = UIKit::loadLayout(world, kLayout, &ui.transform())) {
        // Without the layout both texts stay unset, so UILoading must be able to run without them.
        loading.LoadingText = UIKit::find<engine::Text>(canvas, "LoadingText");
        loading.tipText = UIKit::find<engine::Text>(canvas, "TipPanel/Tip");
        wheel = UIKit::child(canvas, "Wheel");
    }
    // The wheel's turns let the ride in; without the layout an unseen one still does.
    if (!wheel) wheel = &world.createObject("Wheel", &ui.transform());
    wheel->addComponent<UILoadingWheel>().loading = loading;
}
