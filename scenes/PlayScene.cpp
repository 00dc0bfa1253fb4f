#include "scenes/PlayScene.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "riders/ComboManager.h"
#include "riders/CombosData.h"
#include "riders/comboTextBehaviour.h"
#include "run/DataGame.h"
#include "run/ManagerLevelMeters.h"
#include "run/recollectNuts.h"
#include "scenes/PlaySceneStats.h"
#include "scenes/SceneRegistry.h"

namespace {
constexpr const char* kValuesResource = "scenes/play";
constexpr const char* kTerrainLayer = "terrain";

void defineLayers(engine::World& world, const PlaySceneValues& values) {
    if (world.nameToLayer(kTerrainLayer) < 0) world.defineLayer(values.terrainLayer, kTerrainLayer);
}

template <class T> T& ordered(T& component, const PlaySceneValues& values, const char* name) {
    component.setExecutionOrder(values.orderOf(name));
    return component;
}

// The run's heads-up objects that the ride reports into: the nut tally and the two combo
// captions.
struct Ui {
    recollectNuts* nuts = nullptr;
    comboTextBehaviour* captions[2] = {nullptr, nullptr};
};

Ui buildUi(engine::World& world) {
    Ui ui;
    auto& root = world.createObject("UI");
    ui.nuts = &world.createObject("Nuts", &root.transform()).addComponent<recollectNuts>();
    ui.captions[0] = &world.createObject("Combo1", &root.transform()).addComponent<comboTextBehaviour>();
    ui.captions[1] = &world.createObject("Combo2", &root.transform()).addComponent<comboTextBehaviour>();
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

    Ui ui = buildUi(world);

    auto& combos = world.createObject("ComboManager");
    auto& judge = ordered(combos.addComponent<ComboManager>(), values, "ComboManager");
    judge.combosName = {engine::Ref<comboTextBehaviour>(ui.captions[0]), engine::Ref<comboTextBehaviour>(ui.captions[1])};
    auto table = std::make_shared<CombosData>();
    if (table->loadFromResource(values.combos)) judge.data = table;

    auto& levels = world.createObject("ManagerLevelMeters");
    ordered(levels.addComponent<ManagerLevelMeters>(), values, "ManagerLevelMeters").loadTablesFromResource(values.levels);

    auto& stats = world.createObject("PlaySceneStats");
    ordered(stats.addComponent<PlaySceneStats>(), values, "PlaySceneStats");
}
