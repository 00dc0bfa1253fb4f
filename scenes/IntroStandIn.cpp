/*
 * Builds a small main menu that needs no layout file of its own. It first reads a layout held in
 * the code, and when UIKit cannot turn that into a canvas, it creates the objects one by one. Both
 * ways share the Intro on the "UI" object, and in both the play button calls touchButton and then
 * pushes the loading scene. The button also ends up at the same path, "UI/Canvas/Play", so code
 * that looks for it need not know which menu was built.
 */
#include "scenes/IntroStandIn.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "progress/TrText.h"
#include "screens/Intro.h"
#include "services/SScenesManager.h"
#include "services/UIKit.h"

namespace {
// The text is at hand even without content, but "screen", "icon" and "primaryButton" are templates
// of the kit. That is why reading it can still fail and buildPlainMenu is needed.
constexpr const char* kLayout = R"({
  "name": "Canvas", "use": "screen",
  "children": [
    { "name": "Backdrop", "rect": { "stretch": true }, "image": { "sprite": "ui/backdrop" } },
    { "name": "Logo", "use": "icon", "sprite": "ui/logo", "rect": { "anchoredPosition": [0, 200], "sizeDelta": [1024, 400] } },
    { "name": "Play", "use": "primaryButton", "icon": "ui/icons/play", "tr": "menu_play",
      "rect": { "anchoredPosition": [0, -200], "sizeDelta": [520, 150] } }
  ]
})";

// Sets only position and size and leaves the anchors at their defaults. Parts that have to fill
// their parent set their anchors themselves instead of using this.
engine::RectTransform& place(engine::GameObject& go, engine::Vector2 at, engine::Vector2 size) {
    auto& rect = go.addComponent<engine::RectTransform>();
    rect.anchoredPosition = at;
    rect.sizeDelta = size;
    return rect;
}

engine::Text& label(engine::GameObject& go, const std::string& text, float size, engine::Color color) {
    auto& t = go.addComponent<engine::Text>();
    t.setText(text);
    t.setFontSize(size);
    t.setFont("bold");
    t.setColor(color);
    t.setAlignment(engine::TextAlign::MiddleCenter);
    // The caption lies over the button's face; taking no raycasts, it leaves presses to the face.
    t.raycastTarget = false;
    return t;
}

// Without the kit's content (its templates missing or damaged) the menu is built here, with
// nothing but a title and the play button, so that the game can still be played.
void buildPlainMenu(engine::World& world, engine::GameObject& ui, Intro& intro) {
    auto& canvasObject = world.createObject("Canvas", &ui.transform());
    canvasObject.addComponent<engine::RectTransform>();
    canvasObject.addComponent<engine::Canvas>();
    auto& scaler = canvasObject.addComponent<engine::CanvasScaler>();
    scaler.referenceResolution = {1920, 1080};
    // Halfway between matching the width (0) and the height (1), so a screen that is not 16:9 is
    // scaled by a mix of both.
    scaler.matchWidthOrHeight = 0.5f;

    auto& backdrop = world.createObject("Backdrop", &canvasObject.transform());
    auto& full = backdrop.addComponent<engine::RectTransform>();
    full.anchorMin = {0, 0};
    full.anchorMax = {1, 1};
    // With the anchors on opposite corners, sizeDelta is added to the parent's size, so zero makes
    // the backdrop exactly as large as the canvas.
    full.sizeDelta = {0, 0};
    backdrop.addComponent<engine::Image>().setSprite("sprites/sky");

    auto& title = world.createObject("Title", &canvasObject.transform());
    place(title, {0, 200}, {1200, 360});
    label(title, "Kipu", 260, {1.0f, 0.81f, 0.2f, 1});

    auto& play = world.createObject("Play", &canvasObject.transform());
    place(play, {0, -180}, {520, 180});
    auto& face = play.addComponent<engine::Image>();
    face.setSprite("sprites/button");
    auto& button = play.addComponent<engine::Button>();
    button.targetGraphic = face;
    // Intro is held by plain reference. It sits on the "UI" object, the parent of this canvas, so
    // the button does not outlive it as long as both stay there.
    button.onClick.addListener([&intro] {
        intro.touchButton();
        SScenesManager::GetInstance()->PushScene(SN_LOADING);
    });
    auto& caption = world.createObject("Label", &play.transform());
    auto& captionRect = caption.addComponent<engine::RectTransform>();
    captionRect.anchorMin = {0, 0};
    captionRect.anchorMax = {1, 1};
    captionRect.sizeDelta = {0, 0};
    label(caption, "Play", 80, engine::Color::white());
    // Uses the same string id as the button in the layout text, so both menus share one
    // translation; the "Play" set above is there from the start.
    caption.addComponent<TrText>().stringId = "menu_play";
}

}  // namespace

void buildIntroStandInScene(engine::World& world) {
    auto& ui = world.createObject("UI");
    // Added before any layout is read, because both ways of building the menu need it for their
    // button.
    auto& intro = ui.addComponent<Intro>();
    engine::GameObject* canvas = UIKit::loadLayoutText(world, kLayout, &ui.transform(), "the stand-in menu");
    if (!canvas) {
        buildPlainMenu(world, ui, intro);
        return;
    }
    UIKit::onClick(canvas, "Play", [&intro] {
        intro.touchButton();
        SScenesManager::GetInstance()->PushScene(SN_LOADING);
    });
    UIKit::openScreen(*canvas, [] {}, UIKit::child(canvas, "Play"));
}
