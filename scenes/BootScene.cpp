/*
 * Builds a small scene in which a marker glides along x while ground is kept around it.
 * buildBootScene starts the services and loads the tuning, then creates the marker and the level
 * meters that follow it. In GroundPreview, start creates the terrain from the rules in content,
 * update moves the marker each frame, and refreshGround runs on a timer to build ahead, release
 * behind and store the current level.
 */
#include "scenes/BootScene.h"

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "run/DataGame.h"
#include "run/ManagerLevelMeters.h"
#include "run/Settings.h"
#include "run/TerrainManager.h"
#include "scenes/SceneRegistry.h"

namespace {
constexpr float kAhead = 200.0f;  // ground kept built beyond the marker
constexpr float kBehind = 100.0f; // ground released behind it
constexpr float kRecheck = 0.2f;  // seconds between ground checks
}  // namespace

// invokeRepeating in start asks for the method by this name, so the two strings must match.
GroundPreview::GroundPreview() { expose("refreshGround", &GroundPreview::refreshGround); }
// Defined here, where TerrainManager is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
GroundPreview::~GroundPreview() = default;

void GroundPreview::start() {
    auto& world = gameObject().world();
    auto text = world.resources().loadText("terrain/modes");
    auto settings = text ? Settings::FromJson(*text, 0) : std::nullopt;
    if (!settings) {
        engine::log::error("GroundPreview: no terrain rules in content; the preview has no ground");
        return;
    }
    settings->terrainDisplayer = engine::Ref<engine::GameObject>(&gameObject());
    terrain_ = TerrainManager::Create(*settings, world.random());
    // The first repeat comes only after kRecheck seconds, so the ground under the marker is built
    // right away.
    refreshGround();
    invokeRepeating("refreshGround", kRecheck, kRecheck);
}

void GroundPreview::update() {
    DataGame* data = DataGame::GetInstance();
    engine::Vector3 p = transform().position();
    p.x += data->minSpeed() * engine::Time::deltaTime();
    transform().setPosition(p);
}

void GroundPreview::refreshGround() {
    if (!terrain_) return;
    float x = transform().position().x;
    // With the marker at x = 500, ground is built up to 700 and released behind 400.
    terrain_->Generate(x + kAhead);
    terrain_->Cleanup(x - kBehind);
    if (auto* levels = gameObject().world().findObjectOfType<ManagerLevelMeters>()) level_ = levels->levelDifficulty();
}

float GroundPreview::distance() const { return transform().position().x; }

int GroundPreview::livePieces() const {
    return terrain_ ? static_cast<int>(terrain_->Pool.TerrainPieces.size()) : 0;
}

void buildBootScene(engine::World& world) {
    startLongLivedServices();

    auto& tuning = world.createObject("DataGame");
    tuning.addComponent<DataGame>().loadTuningResource("tuning/datagame");

    auto& marker = world.createObject("GroundPreview");
    marker.setTag("Player");
    marker.addComponent<GroundPreview>();

    auto& levels = world.createObject("ManagerLevelMeters");
    auto& meters = levels.addComponent<ManagerLevelMeters>();
    meters.loadTablesFromResource();
    meters.car = engine::Ref<engine::GameObject>(&marker);
}
