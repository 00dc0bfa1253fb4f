/*
 * Builds the score screen by loading its layout, adding a UIScore to the root and pointing that
 * component's fields at the layout's parts by path. The services are started first, so the scene
 * does not depend on another one having run before it. A missing part is logged and leaves its
 * field null, and the build carries on. Opening the screen comes last, once the fields are filled.
 */
#include "scenes/ScoreScene.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/SceneRegistry.h"
#include "services/SScenesManager.h"
#include "services/UIKit.h"
#include "screens/UIScore.h"

namespace {

constexpr const char* kLayout = "ui/layouts/score";

// Finds a child by path and returns its T. A missing child and a child without that component end
// the same way: one logged error and null.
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

}  // namespace

void buildScoreScene(engine::World& world) {
    startLongLivedServices();
    engine::GameObject* root = UIKit::loadLayout(world, kLayout);
    if (!root) {
        engine::log::error("ScoreScene: no layout at '{}'; the screen is empty", kLayout);
        // A bare canvas stands in for the layout, so the wiring below still has a root; each
        // lookup then logs its own path.
        root = &world.createObject("ScoreCanvas");
    }
    auto& score = root->addComponent<UIScore>();
    score.ResumePopup.Distancia = part<engine::Text>(*root, "Distance/Value");
    score.ResumePopup.Tuercas = part<engine::Text>(*root, "Nuts/Value");
    score.ResumePopup.Run = part<engine::Text>(*root, "Run/Value");
    score.ResumePopup.Total = part<engine::Text>(*root, "Bank/Value");
    for (int i = 0; i < 3; ++i) {
        // For i = 1 the paths start with "Quest1/Row", so the icon is sought at "Quest1/Row/Icon".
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
    // Keys and pads: the focus starts on a new run; back is the main menu.
    engine::Ref<UIScore> screen(&score);
    // The back action holds a Ref, not a pointer, so it does nothing once the screen is gone. It
    // also does nothing while timeActivateButtons is above zero.
    UIKit::openScreen(*root, [screen] {
        if (UIScore* s = screen.get(); s && s->timeActivateButtons <= 0) s->GotoMainMenu();
    }, object(*root, "PlayAgain"));
}
