#include "scenes/PlayScene.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "ride/ComboManager.h"
#include "ride/DemoScene.h"
#include "ride/CombosData.h"
#include "ride/comboTextBehaviour.h"
#include "ride/DataGame.h"
#include "ride/FramingMeter.h"
#include "ride/ManagerLevelMeters.h"
#include "ride/UIWarningAlien.h"
#include "ride/recollectNuts.h"
#include "ride/UIGameVariables.h"
#include "engine/render/ParticleLooks.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/anim/Animator.h"
#include "screens/ScreenKeyLogic.h"
#include "services/UIKit.h"
#include "scenes/PlaySceneParts.h"
#include "scenes/PlaySceneStats.h"
#include "scenes/SceneRegistry.h"

namespace {
constexpr const char* kValuesResource = "scenes/play";
constexpr const char* kTerrainLayer = "terrain";

void defineLayers(engine::World& world, const PlaySceneValues& values) {
    if (world.nameToLayer(kTerrainLayer) < 0) world.defineLayer(values.terrainLayer, kTerrainLayer);
}

// The run's display as far as the ride needs it: the conductor, the nut tally under the
// display, the two combo captions, the shared nut sparkle and the alien warning.
struct Ui {
    comboTextBehaviour* captions[2] = {nullptr, nullptr};
    ScreenKeyLogic* keyScreen = nullptr;
};

// The key-found interlude: hidden until the cart catches a key; its animation runs on real
// time, since the run stands still meanwhile.
ScreenKeyLogic* buildKeyScreen(engine::World& world, engine::GameObject& ui, DemoScene& scene) {
    engine::GameObject* screen = UIKit::loadLayout(world, "ui/layouts/key_found", &ui.transform());
    if (!screen) return nullptr;
    screen->setActive(false);  // before its logic exists: showing it freezes the run
    auto& animator = screen->addComponent<engine::Animator>();
    animator.loadController("anim/key_found");
    animator.setUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    animator.setSampleCurves(true);  // its end, not only its look, comes from the animation
    scene.ScreenKey = screen;
    return &screen->addComponent<ScreenKeyLogic>();
}

Ui buildUi(PlaySceneBuild& b, ManagerLevelMeters& levels) {
    engine::World& world = b.world;
    Ui ui;
    auto& root = world.createObject("UI");
    b.ui = &root;
    auto& scene = ordered(root.addComponent<DemoScene>(), b.values, "DemoScene");
    scene.levelMeters = levels;
    ui.keyScreen = buildKeyScreen(world, root, scene);
    auto& hud = world.createObject("HUD_Game", &root.transform());
    ordered(hud.addComponent<UIGameVariables>(), b.values, "UIGameVariables");
    auto& nuts = world.createObject("Nuts", &hud.transform());
    world.createObject("NutsText", &nuts.transform()).addComponent<engine::Text>();
    b.nuts = &ordered(nuts.addComponent<recollectNuts>(), b.values, "recollectNuts");
    ui.captions[0] = &world.createObject("Combo1", &root.transform()).addComponent<comboTextBehaviour>();
    ui.captions[1] = &world.createObject("Combo2", &root.transform()).addComponent<comboTextBehaviour>();
    auto& sparkle = world.createObject("NutParticles", &root.transform()).addComponent<engine::ParticleSystem>();
    sparkle.playOnAwake = false;
    dressEffect(b, sparkle);
    b.nutSparkle = &sparkle;
    auto& warning = world.createObject("WarningAlien", &hud.transform());
    auto& image = warning.addComponent<engine::Image>();
    b.alienWarning = &warning.addComponent<UIWarningAlien>();
    b.alienWarning->warningImage = image;
    return ui;
}

}  // namespace

PlaySceneValues loadPlaySceneValues(engine::World& world) {
    PlaySceneValues values;
    auto text = world.resources().loadText(kValuesResource);
    if (!text) {
        engine::log::error("PlayScene: no scene values at '{}'; using the defaults", kValuesResource);
        return values;
    }
    if (!engine::json::overlay(values, *text, kValuesResource))
        engine::log::error("PlayScene: damaged scene values at '{}'; using the defaults", kValuesResource);
    return values;
}

void buildPlayScene(engine::World& world) {
    startLongLivedServices();
    const PlaySceneValues values = loadPlaySceneValues(world);
    engine::Time::setFixedDeltaTime(values.fixedDeltaTime);
    engine::Time::setTargetFrameRate(values.targetFrameRate);
    defineLayers(world, values);

    auto& tuning = world.createObject("DataGame");
    auto& dataGame = ordered(tuning.addComponent<DataGame>(), values, "DataGame");
    dataGame.loadTuningResource(values.tuning);
    // The ride falls at the tuning's pace from the first step (the cart sets it again when it
    // starts).
    engine::Physics::of(world).setGravity({0, -dataGame.forceDownImpulse(), 0});

    auto& levels = world.createObject("ManagerLevelMeters");
    auto& meters = ordered(levels.addComponent<ManagerLevelMeters>(), values, "ManagerLevelMeters");
    meters.loadTablesFromResource(values.levels);

    PlaySceneBuild build{world, values, dataGame};
    engine::ParticleLooks effects;
    if (auto text = world.resources().loadText(values.effects)) {
        std::string why;
        if (!effects.load(*text, why)) engine::log::error("PlayScene: damaged effect looks at '{}': {}", values.effects, why);
    } else {
        engine::log::error("PlayScene: no effect looks at '{}'", values.effects);
    }
    build.effects = &effects;
    Ui ui = buildUi(build, meters);

    auto& combos = world.createObject("ComboManager");
    auto& judge = ordered(combos.addComponent<ComboManager>(), values, "ComboManager");
    judge.combosName = {engine::Ref<comboTextBehaviour>(ui.captions[0]), engine::Ref<comboTextBehaviour>(ui.captions[1])};
    auto table = std::make_shared<CombosData>();
    if (table->loadFromResource(values.combos)) judge.data = table;

    buildPlayCamera(build);
    if (ui.keyScreen) ui.keyScreen->cameraMain = build.chaseCamera;
    buildPlayTrack(build);
    buildPlayActors(build);
    build.car = &buildPlayCart(build);

    auto& stats = world.createObject("PlaySceneStats");
    ordered(stats.addComponent<PlaySceneStats>(), values, "PlaySceneStats");
    // How the ride reads on screen, for the run summary.
    auto& framing = stats.addComponent<FramingMeter>();
    framing.car = *build.car;
    if (build.camera) framing.camera = build.camera->getComponent<engine::Camera>();
}
