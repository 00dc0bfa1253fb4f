#include "scenes/ScoreScene.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "progress/TrText.h"
#include "scenes/SceneRegistry.h"
#include "services/SScenesManager.h"
#include "screens/UIScore.h"

namespace {

constexpr const char* kLayout = "ui/layouts/score";
constexpr const char* kTextPrefix = "runscreens_";

template <class T> T* part(engine::GameObject& root, const std::string& path) {
    engine::Transform* t = root.transform().find(path);
    T* c = t ? t->gameObject().getComponent<T>() : nullptr;
    if (!c) engine::log::error("ScoreScene: the layout has no \"{}\" to wire", path);
    return c;
}

engine::GameObject* object(engine::GameObject& root, const std::string& path) {
    engine::Transform* t = root.transform().find(path);
    if (!t) engine::log::error("ScoreScene: the layout has no \"{}\"", path);
    return t ? &t->gameObject() : nullptr;
}

void translateTexts(engine::GameObject& root) {
    for (engine::Text* text : root.getComponentsInChildren<engine::Text>(true)) {
        if (text->text().rfind(kTextPrefix, 0) != 0) continue;
        auto& tr = text->gameObject().addComponent<TrText>();
        tr.groupId = "RunScreens";
        tr.stringId = text->text();
    }
}

}  // namespace

void buildScoreScene(engine::World& world) {
    startLongLivedServices();
    engine::EventSystem::ensure(world);
    engine::GameObject* root = engine::loadLayoutResource(world, kLayout);
    if (!root) {
        engine::log::error("ScoreScene: no layout at '{}'; the screen is empty", kLayout);
        root = &world.createObject("ScoreCanvas");
    }
    auto& score = root->addComponent<UIScore>();
    score.ResumePopup.Distancia = part<engine::Text>(*root, "Distance/Value");
    score.ResumePopup.Tuercas = part<engine::Text>(*root, "Nuts/Value");
    score.ResumePopup.Run = part<engine::Text>(*root, "Run/Value");
    score.ResumePopup.Total = part<engine::Text>(*root, "Bank/Value");
    for (int i = 0; i < 3; ++i) {
        const std::string row = "Quest" + std::to_string(i) + "/Row";
        UIScore::ScoreQuest& q = score.ResumeQuest[static_cast<std::size_t>(i)];
        q.Row = object(*root, row);
        q.QuestIcon = part<engine::Image>(*root, row + "/Icon");
        q.Description = part<engine::Text>(*root, row + "/Description");
        q.Reward = part<engine::Text>(*root, row + "/Reward");
        q.Done = object(*root, row + "/Done");
    }
    score.notification = object(*root, "Workshop/Notification");
    for (const char* name : {"Menu", "PlayAgain", "Workshop"})
        if (auto* b = part<engine::Button>(*root, name)) score.buttons.emplace_back(b);
    translateTexts(*root);
}

void buildWorkshopStandInScene(engine::World& world) {
    engine::EventSystem::ensure(world);
    const char* titleId = "runscreens_workshop_soon";
    startLongLivedServices();
    auto& root = world.createObject("PlaceholderCanvas");
    root.addComponent<engine::Canvas>();
    auto& scaler = root.addComponent<engine::CanvasScaler>();
    scaler.referenceResolution = {1920, 1080};
    scaler.matchWidthOrHeight = 0.5f;
    root.addComponent<engine::RectTransform>();
    auto& back = world.createObject("Background", &root.transform());
    back.addComponent<engine::RectTransform>().stretchToParent();
    back.addComponent<engine::Image>().setSprite("ui/run/score_back");
    auto& title = world.createObject("Title", &root.transform());
    auto& titleRect = title.addComponent<engine::RectTransform>();
    titleRect.sizeDelta = {1500, 300};
    titleRect.anchoredPosition = {0, 120};
    auto& text = title.addComponent<engine::Text>();
    text.setFontSize(64);
    text.setFont("bold");
    text.setAlignment(engine::TextAlign::MiddleCenter);
    text.raycastTarget = false;
    auto& tr = title.addComponent<TrText>();
    tr.groupId = "RunScreens";
    tr.stringId = titleId;
    auto& button = world.createObject("Back", &root.transform());
    auto& buttonRect = button.addComponent<engine::RectTransform>();
    buttonRect.sizeDelta = {420, 130};
    buttonRect.anchoredPosition = {0, -220};
    button.addComponent<engine::Image>().setSprite("ui/run/button");
    auto& b = button.addComponent<engine::Button>();
    auto& label = world.createObject("Label", &button.transform());
    label.addComponent<engine::RectTransform>().sizeDelta = {400, 120};
    auto& labelText = label.addComponent<engine::Text>();
    labelText.setFontSize(48);
    labelText.setFont("bold");
    labelText.setAlignment(engine::TextAlign::MiddleCenter);
    labelText.raycastTarget = false;
    auto& labelTr = label.addComponent<TrText>();
    labelTr.groupId = "RunScreens";
    labelTr.stringId = "runscreens_back";
    // The way back, as the workshop's own back button goes.
    b.onClick.addListener([] { SScenesManager::GetInstance()->PushScene(SN_INTRO); });
}
