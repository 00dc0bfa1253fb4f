#include "scenes/IntroStandIn.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "progress/TrText.h"
#include "screens/Intro.h"
#include "services/SScenesManager.h"

namespace {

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
    t.raycastTarget = false;
    return t;
}

}  // namespace

void buildIntroStandInScene(engine::World& world) {
    engine::EventSystem::ensure(world);
    auto& ui = world.createObject("UI");
    auto& intro = ui.addComponent<Intro>();
    auto& canvasObject = world.createObject("Canvas", &ui.transform());
    canvasObject.addComponent<engine::RectTransform>();
    canvasObject.addComponent<engine::Canvas>();
    auto& scaler = canvasObject.addComponent<engine::CanvasScaler>();
    scaler.referenceResolution = {1920, 1080};
    scaler.matchWidthOrHeight = 0.5f;

    auto& backdrop = world.createObject("Backdrop", &canvasObject.transform());
    auto& full = backdrop.addComponent<engine::RectTransform>();
    full.anchorMin = {0, 0};
    full.anchorMax = {1, 1};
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
    caption.addComponent<TrText>().stringId = "launchplay";
}
