// The run's screens over the ride: the display, the pause screen, the reward popup and its
// confirmation, the hint card and the key-found screen, laid out as content
// (content/ui/layouts/play_hud.json) and wired here to the behaviours that run them; and the
// pieces of the run's end that stand in the world: the tableau of the caught riders and the
// record signs.
#include <string>

#include <fmt/core.h>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/render/ModelBuilder.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "ride/BulletTime.h"
#include "ride/DemoScene.h"
#include "ride/MovementCamera.h"
#include "ride/RecordSignal.h"
#include "ride/UIGameAnimatorCtr.h"
#include "ride/UIGameVariables.h"
#include "ride/UIQuestInGame.h"
#include "ride/UIRecordPanel.h"
#include "ride/UITutorial.h"
#include "ride/UIWarningAlien.h"
#include "ride/comboTextBehaviour.h"
#include "ride/recollectNuts.h"
#include "scenes/HintCard.h"
#include "scenes/PlaySceneParts.h"
#include "screens/ScreenKeyLogic.h"
#include "services/UIKit.h"

using engine::GameObject;

namespace {

constexpr const char* kLayout = "ui/layouts/play_hud";
constexpr const char* kTickFrame = "ui/run/tick_{:02}";
constexpr const char* kRecordSignModel = "models/record_sign";
constexpr const char* kKeyScreenLayout = "ui/layouts/key_found";
constexpr const char* kKeyScreenAnimation = "anim/key_found";
constexpr int kKeyScreenOrder = 2;  // over the display (1)

// What a layout lookup finds, or nothing (one error line naming the path).
class Parts {
public:
    explicit Parts(GameObject& root) : root_(root) {}
    GameObject* object(const std::string& path) const {
        engine::Transform* t = root_.transform().find(path);
        if (!t) engine::log::error("PlayScene: the overlay has no \"{}\"", path);
        return t ? &t->gameObject() : nullptr;
    }
    template <class T> T* get(const std::string& path) const {
        GameObject* go = object(path);
        T* c = go ? go->getComponent<T>() : nullptr;
        if (go && !c) engine::log::error("PlayScene: the overlay's \"{}\" lacks a widget it needs", path);
        return c;
    }
    template <class T, class... A> T* add(const std::string& path, A&&... args) const {
        GameObject* go = object(path);
        return go ? &go->addComponent<T>(std::forward<A>(args)...) : nullptr;
    }

private:
    GameObject& root_;
};

comboTextBehaviour* caption(const Parts& p, const std::string& path) {
    auto* c = p.add<comboTextBehaviour>(path);
    if (!c) return nullptr;
    c->mainText = p.get<engine::Text>(path);
    c->scoreBadge = p.get<engine::Image>(path + "/Badge");
    c->scoreText = p.get<engine::Text>(path + "/Badge/Score");
    return c;
}

void wireDisplay(const Parts& p, UIGameVariables& hud) {
    hud.HUDPoints.Meters = p.get<engine::Text>("HUD_Game/Distance/Value");
    hud.HUDPoints.Nuts = p.get<engine::Text>("HUD_Game/Nuts/Value");
    hud.handImage = p.get<engine::Image>("HUD_Game/Hand");
    hud.mishapText = p.get<engine::Text>("HUD_Game/Mishap");
    if (auto* banner = p.add<UIQuestInGame>("HUD_Game/QuestBanner")) {
        banner->CheckImg = p.get<engine::Image>("HUD_Game/QuestBanner/Check");
        for (int i = 0; i < UIQuestInGame::kTickFrames; ++i) banner->checkAnimation.push_back(fmt::format(kTickFrame, i));
        hud.InGameQuest.Popup = banner;
    }
    hud.InGameQuest.QuestImg = p.get<engine::Image>("HUD_Game/QuestBanner/Icon");
    hud.InGameQuest.Description = p.get<engine::Text>("HUD_Game/QuestBanner/Description");
    for (int i = 0; i < 3; ++i) {
        const std::string row = "HUD_Pause/Panel/Quest" + std::to_string(i);
        auto& r = hud.ResumeQuest[static_cast<std::size_t>(i)];
        r.QuestIcon = p.get<engine::Image>(row + "/Icon");
        r.Description = p.get<engine::Text>(row + "/Description");
        r.Reward = p.get<engine::Text>(row + "/Reward");
    }
    hud.nutButton = p.get<engine::Button>("NutRewardPopup/Panel/ContinueBtn");
    hud.videoButton = p.get<engine::Button>("NutRewardPopup/Panel/VideoBtn");
}

void wireScreens(const Parts& p, UIGameAnimatorCtr& screens) {
    screens.ContinueScreen.Distancia = p.get<engine::Text>("NutRewardPopup/Panel/Distance/Value");
    screens.ContinueScreen.Tuercas = p.get<engine::Text>("NutRewardPopup/Panel/Nuts/Value");
    screens.ContinueScreen.Total = p.get<engine::Text>("NutRewardPopup/Panel/Bank/Value");
    for (int i = 0; i < 3; ++i) {
        const std::string row = "NutRewardPopup/Panel/Quest" + std::to_string(i);
        auto& r = screens.ContinueQuest[static_cast<std::size_t>(i)];
        r.QuestIcon = p.get<engine::Image>(row + "/Icon");
        r.Description = p.get<engine::Text>(row + "/Description");
        r.Progress = p.get<engine::Slider>(row + "/Progress");
        r.ProgressText = p.get<engine::Text>(row + "/ProgressText");
        r.Reward = p.get<engine::Text>(row + "/Reward");
    }
}

void wireTutorial(const Parts& p) {
    if (GameObject* node = p.object("Tutorial")) wireHintCard(*node, "PlayScene");
}

// The key-found interlude: hidden until the cart catches a key; its animation runs on real
// time, since the run stands still meanwhile.
// It is a screen of its own (a canvas), drawn over the display.
ScreenKeyLogic* buildKeyScreen(engine::World& world, DemoScene& scene) {
    auto& holder = world.createObject("KeyFoundUI");
    GameObject* screen = UIKit::loadLayout(world, kKeyScreenLayout, &holder.transform());
    if (!screen) return nullptr;
    if (auto* canvas = screen->getComponent<engine::Canvas>()) canvas->sortingOrder = kKeyScreenOrder;
    screen->setActive(false);  // before its logic exists: showing it freezes the run
    auto& animator = screen->addComponent<engine::Animator>();
    animator.loadController(kKeyScreenAnimation);
    animator.setUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    animator.setSampleCurves(true);  // its end, not only its look, comes from the animation
    scene.ScreenKey = screen;
    return &screen->addComponent<ScreenKeyLogic>();
}

// Without its layout the ride still runs: the display's bare objects, nothing drawn.
GameObject& bareOverlay(PlaySceneBuild& b) {
    engine::World& world = b.world;
    auto& root = world.createObject("UI");
    auto& hud = world.createObject("HUD_Game", &root.transform());
    auto& nuts = world.createObject("Nuts", &hud.transform());
    world.createObject("NutsText", &nuts.transform()).addComponent<engine::Text>();
    auto& combos = world.createObject("Combos", &hud.transform());
    for (const char* name : {"Combo1", "Combo2"}) {
        auto& c = world.createObject(name, &combos.transform());
        c.addComponent<engine::Text>();
        auto& badge = world.createObject("Badge", &c.transform());
        badge.addComponent<engine::Image>();
        world.createObject("Score", &badge.transform()).addComponent<engine::Text>();
    }
    world.createObject("WarningAlien", &hud.transform()).addComponent<engine::Image>();
    return root;
}

}  // namespace

PlayOverlay buildPlayOverlay(PlaySceneBuild& b, ManagerLevelMeters& levels) {
    engine::World& world = b.world;
    PlayOverlay o;
    GameObject* root = UIKit::loadLayout(world, kLayout);
    const bool laidOut = root != nullptr;
    if (!root) {
        engine::log::error("PlayScene: no overlay layout at '{}'; the ride runs without its screens", kLayout);
        root = &bareOverlay(b);
    }
    b.ui = root;
    const Parts p(*root);

    // The display starts before the conductor, which hands it the run so far after a continue.
    GameObject* hudObject = p.object("HUD_Game");
    o.hud = hudObject ? &ordered(hudObject->addComponent<UIGameVariables>(), b.values, "UIGameVariables") : nullptr;
    o.scene = &ordered(root->addComponent<DemoScene>(), b.values, "DemoScene");
    o.scene->levelMeters = levels;
    o.screens = &root->addComponent<UIGameAnimatorCtr>();
    o.scene->overlay = o.screens;

    if (auto* tally = p.add<recollectNuts>("HUD_Game/Nuts")) {
        b.nuts = &ordered(*tally, b.values, "recollectNuts");
        o.scene->nutsManager = tally;
    }
    o.captions[0] = caption(p, "HUD_Game/Combos/Combo1");
    o.captions[1] = caption(p, "HUD_Game/Combos/Combo2");
    if (auto* image = p.get<engine::Image>("HUD_Game/WarningAlien")) {
        b.alienWarning = &image->gameObject().addComponent<UIWarningAlien>();
        b.alienWarning->warningImage = image;
    }

    auto& sparkle = world.createObject("NutParticles", &root->transform()).addComponent<engine::ParticleSystem>();
    sparkle.playOnAwake = false;
    dressEffect(b, sparkle);
    b.nutSparkle = &sparkle;
    o.scene->nutParticles = sparkle.gameObject();

    if (!laidOut) return o;
    if (o.hud) {
        wireDisplay(p, *o.hud);
        o.scene->uiManager = o.hud;
    }
    wireScreens(p, *o.screens);
    wireTutorial(p);
    o.scene->NewRecordText = p.add<UIRecordPanel>("HUD_Game/RecordBanner");
    o.keyScreen = buildKeyScreen(world, *o.scene);
    return o;
}

void buildRunEnd(PlaySceneBuild& b, const PlayOverlay& o) {
    engine::World& world = b.world;
    engine::ModelBuilder& models = engine::ModelBuilder::of(world);
    MovementCamera* camera = b.chaseCamera;
    BulletTime* slowMotion = world.findObjectOfType<BulletTime>();
    if (o.keyScreen) o.keyScreen->cameraMain = camera;
    if (o.screens) {
        o.screens->cameraMain = camera;
        o.screens->bulletTime = slowMotion;
    }
    if (UITutorial* card = b.ui ? b.ui->getComponentInChildren<UITutorial>(true) : nullptr) {
        card->cameraMain = camera;
        card->bulletTime = slowMotion;
    }
    DemoScene* scene = o.scene;
    if (!scene) return;
    scene->cameraMain = camera;

    // The best distance so far, on the track; and the sign put where a new one ends. The
    // first keeps itself facing along the track, the second only leans with the cart: each
    // model is turned in its holder so that its board faces the camera.
    auto sign = [&](const char* name, float boardYaw) -> GameObject& {
        GameObject& go = world.createObject(name);
        GameObject& board = world.createObject("Board", &go.transform());
        board.transform().setLocalEulerAngles({0, boardYaw, 0});
        if (!models.load(kRecordSignModel, &board.transform()))
            engine::log::error("PlayScene: no record sign model at '{}'", kRecordSignModel);
        return go;
    };
    sign("RecordSignal", 90).addComponent<RecordSignal>();
    scene->NewRecordSignal = sign("NewRecordSignal", -90);

    // The caught riders: the chosen cart (one model per cart, shown by the conductor), the
    // title character and the two extras, with two aliens beside them. Turned like the cart.
    GameObject& tableau = world.createObject("GameOverTableau");
    GameObject& stage = world.createObject("Stage", &tableau.transform());
    stage.transform().setLocalEulerAngles({0, 90, 0});
    for (std::size_t i = 0; i < b.values.cart.models.size(); ++i) {
        GameObject* cart = models.load(b.values.cart.models[i], &stage.transform());
        if (cart) cart->setActive(false);
        scene->carSelectList.emplace_back(cart);
    }
    auto rider = [&](const char* object, engine::Vector3 at) -> GameObject& {
        GameObject& go = looks(b, object, &stage.transform());
        go.transform().setLocalPosition(at);
        return go;
    };
    rider("Kipu", {0, 1.1f, 0});
    scene->gameOverWado = rider("Wado", {0, 1.1f, -1.3f});
    scene->gameOverTuli = rider("Tuli", {0, 1.1f, 1.3f});
    for (int i = 0; i < 2; ++i) {
        GameObject& alien = looks(b, "Alien", &tableau.transform());
        alien.setName("TableauAlien" + std::to_string(i + 1));
        alien.transform().setLocalPosition({i == 0 ? -4.0f : 4.0f, 0, -0.5f});
        alien.transform().setLocalEulerAngles({0, i == 0 ? 140.0f : 220.0f, 0});
    }
    tableau.setActive(false);
    scene->gameOverAnimation = tableau;
}
