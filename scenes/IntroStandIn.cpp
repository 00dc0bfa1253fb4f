#include "scenes/IntroStandIn.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "screens/Intro.h"
#include "services/SScenesManager.h"
#include "services/UIKit.h"

namespace {
constexpr const char* kLayout = R"({
  "name": "Canvas", "use": "screen",
  "children": [
    { "name": "Backdrop", "rect": { "stretch": true }, "image": { "sprite": "ui/backdrop" } },
    { "name": "Logo", "use": "icon", "sprite": "ui/logo", "rect": { "anchoredPosition": [0, 200], "sizeDelta": [1024, 400] } },
    { "name": "Play", "use": "primaryButton", "icon": "ui/icons/play", "tr": "menu_play",
      "rect": { "anchoredPosition": [0, -200], "sizeDelta": [520, 150] } }
  ]
})";
}  // namespace

void buildIntroStandInScene(engine::World& world) {
    auto& ui = world.createObject("UI");
    auto& intro = ui.addComponent<Intro>();
    engine::GameObject* canvas = UIKit::loadLayoutText(world, kLayout, &ui.transform(), "the stand-in menu");
    if (!canvas) return;
    UIKit::onClick(canvas, "Play", [&intro] {
        intro.touchButton();
        SScenesManager::GetInstance()->PushScene(SN_LOADING);
    });
    UIKit::openScreen(*canvas, [] {}, UIKit::child(canvas, "Play"));
}
