/*
 * Builds the ride from one set of scene values, read at the start. Tuning and level tables come
 * first, because the later steps take them. The overlay, camera, track, actors, cart and end of
 * the run are then built through one shared PlaySceneBuild, in which a step leaves pointers for
 * the steps after it, so their order cannot be changed freely. Missing content is logged and the
 * building goes on.
 */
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
#include "scenes/PlaySceneParts.h"
#include "scenes/PlaySceneStats.h"
#include "scenes/SceneRegistry.h"

namespace {
constexpr const char* kValuesResource = "scenes/play";
constexpr const char* kTerrainLayer = "terrain";

void defineLayers(engine::World& world, const PlaySceneValues& values) {
    // A negative number means that the layer is not defined yet. A terrain layer that already
    // exists keeps its number, even if the scene values name another.
    if (world.nameToLayer(kTerrainLayer) < 0) world.defineLayer(values.terrainLayer, kTerrainLayer);
}

}  // namespace

PlaySceneValues loadPlaySceneValues(engine::World& world) {
    PlaySceneValues values;
    auto text = world.resources().loadText(kValuesResource);
    if (!text) {
        engine::log::error("PlayScene: no scene values at '{}'; using the defaults", kValuesResource);
        return values;
    }
    // The object already holds its defaults and the file is read into it in place, so damaged text
    // costs an error line and the ride is still built.
    if (!engine::json::overlay(values, *text, kValuesResource))
        engine::log::error("PlayScene: damaged scene values at '{}'; using the defaults", kValuesResource);
    return values;
}

void buildPlayScene(engine::World& world) {
    startLongLivedServices();
    const PlaySceneValues values = loadPlaySceneValues(world);
    // These are settings of the whole program and outlast a scene. loadScreenLayout sets 30 frames
    // for the menus, so the ride has to set its own values each time it is built.
    engine::Time::setFixedDeltaTime(values.fixedDeltaTime);
    engine::Time::setTargetFrameRate(values.targetFrameRate);
    defineLayers(world, values);

    auto& tuning = world.createObject("DataGame");
    auto& dataGame = ordered(tuning.addComponent<DataGame>(), values, "DataGame");
    // Has to come before gravity is set, which reads forceDownImpulse from this tuning; the minus
    // sign there turns that amount into a downward pull.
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
    // Points to a local of this function, so the builders may use it while they run but must not
    // keep it. It is set even when the looks failed to load, and dressEffect then warns about an
    // effect that has none.
    build.effects = &effects;
    PlayOverlay overlay = buildPlayOverlay(build, meters);

    auto& combos = world.createObject("ComboManager");
    auto& judge = ordered(combos.addComponent<ComboManager>(), values, "ComboManager");
    // The two captions belong to the overlay, which is why the overlay is built before the combo
    // judge.
    judge.combosName = {engine::Ref<comboTextBehaviour>(overlay.captions[0]),
                        engine::Ref<comboTextBehaviour>(overlay.captions[1])};
    auto table = std::make_shared<CombosData>();
    // The table is handed over only after it has loaded, so the judge never gets a half-read one
    // and keeps what it had.
    if (table->loadFromResource(values.combos)) judge.data = table;

    buildPlayCamera(build);
    buildPlayTrack(build);
    buildPlayActors(build);
    // Kept in the shared build, because the end of the run receives it and the framing meter below
    // follows this cart.
    build.car = &buildPlayCart(build);
    buildRunEnd(build, overlay);

    auto& stats = world.createObject("PlaySceneStats");
    ordered(stats.addComponent<PlaySceneStats>(), values, "PlaySceneStats");
    // How the ride reads on screen, for the run summary.
    auto& framing = stats.addComponent<FramingMeter>();
    framing.car = *build.car;
    if (build.camera) framing.camera = build.camera->getComponent<engine::Camera>();
}
