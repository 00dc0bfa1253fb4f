#pragma once
// The cart's small scene with the rest of the run around it, each piece added by the test that
// needs it: the riders with their runners and the manager who sends them, the power-ups with
// their pickups and the track's prop pool, the aliens with the HUD warning, and the run-end
// flow. Every piece is added after the cart is made and before its first frame, as the play
// scene has them all when the cart starts.
//
// Tuning comes from the shipped content; where a behaviour needs room (a long spin, a quick
// runner) the test sets the value itself, so that retuning the content does not move it.
#include <memory>
#include <string>

#include "engine/physics/SphereCollider.h"
#include "engine/ui/Image.h"
#include "ride/DemoScene.h"
#include "ride/KipuController.h"
#include "ride/ManagerCharacterRunning.h"
#include "ride/MovementCharacterRunning.h"
#include "ride/TuliController.h"
#include "ride/WadoController.h"
#include "ride/BulletTime.h"
#include "ride/Magnetism.h"
#include "ride/ManagerPowerUps.h"
#include "ride/MovementAliens.h"
#include "ride/Objects.h"
#include "ride/PropPlacer.h"
#include "ride/PropPlacerPool.h"
#include "ride/Settings.h"
#include "ride/TerrainDisplayer.h"
#include "ride/UIWarningAlien.h"
#include "ride/activePowerUp.h"
#include "tests/play/CartScene.h"
#include "tests/ride/RidersTestSupport.h"

namespace ride_test {

using PT = DataGame::powerUpType;

class RideScene : public cart_test::CartScene {
protected:
    SGamePackageSaveNew* save = nullptr;

    // The riders.
    KipuController* kipu = nullptr;
    WadoController* wado = nullptr;
    TuliController* tuli = nullptr;
    ManagerCharacterRunning* runners = nullptr;
    MovementCharacterRunning* wadoRunner = nullptr;
    MovementCharacterRunning* tuliRunner = nullptr;
    MovementCharacterRunning* keyRunner = nullptr;

    // The power-ups and the track's pool.
    ManagerPowerUps* powerUps = nullptr;
    BulletTime* slowMotion = nullptr;
    Magnetism* magnet = nullptr;
    TerrainDisplayer* track = nullptr;
    PropPool* pool = nullptr;
    engine::GameObject* shownMagnet = nullptr;
    engine::GameObject* obstaclePrefab = nullptr;
    engine::GameObject* rampPrefab = nullptr;

    // The aliens and the end of the run.
    MovementAliens* aliens = nullptr;
    engine::GameObject* group = nullptr;
    UIWarningAlien* warning = nullptr;
    DemoScene* scene = nullptr;

    void SetUp() override {
        CartScene::SetUp();
        save = SGamePackageSaveNew::GetInstance();
        // No power-up bought and no key to draw unless a test asks for them.
        save->turboLevel = save->bulletTimeLevel = save->magnetLevel = -1;
        save->keyProbability = -1000;
    }

    // Flat ground and the cart on it; `extras` adds the pieces of the run the test needs.
    template <class Extras> void ride(Extras extras) {
        ground(0, -50, 400);
        makeCart();
        extras();
        start();
    }
    void ride() {
        ride([] {});
    }

    // The first frame, then plain riding: the start turbo over and the combo paid as the
    // table says, whatever this cart multiplies it by.
    void start() {
        run(1);
        endStartTurbo();
        combos->pointsMultiplier = 1;
    }

    float x() const { return body->transform().position().x; }
    bool landed() const { return !car->animationParticles; }

    // --- riders ---------------------------------------------------------------------------

    // The title character and the birds in the cart, the two extras, the three runners and
    // their manager, with the shipped riders' values. The unlocks are read at the manager's
    // start. The runners are sent out soon and stand still, so that the cart meets them at once.
    void addRiders(bool wadoBought, bool tuliBought) {
        using riderstest::RidersScene;
        save->runningWado = wadoBought;
        save->runningTuli = tuliBought;
        const std::string values = world.resources().loadText("riders/riders").value_or("");
        ASSERT_FALSE(values.empty());
        ASSERT_TRUE(riders->loadValues(values));

        engine::GameObject& k = world.createObject("Kipu", &body->transform());
        RidersScene::animated(k, "anim/kipu");
        kipu = &k.addComponent<KipuController>();
        ASSERT_TRUE(kipu->loadSeat(values));
        auto& birds = world.createObject("pajaritos", &body->transform());
        auto& bird1 = RidersScene::animated(world.createObject("Pajarito_1", &birds.transform()), "anim/pajarito");
        auto& bird2 = RidersScene::animated(world.createObject("Pajarito_2", &birds.transform()), "anim/pajarito");
        engine::GameObject& w = world.createObject("Wado");
        RidersScene::animated(w, "anim/wado");
        wado = &w.addComponent<WadoController>();
        ASSERT_TRUE(wado->loadSeat(values));
        engine::GameObject& t = world.createObject("Tuli");
        RidersScene::animated(t, "anim/tuli");
        tuli = &t.addComponent<TuliController>();
        ASSERT_TRUE(tuli->loadSeat(values));

        wadoRunner = &RidersScene::runner(world, "RunnerWado", PR_WADO, "anim/wado_run", values);
        tuliRunner = &RidersScene::runner(world, "RunnerTuli", PR_TULI, "anim/tuli_run", values);
        keyRunner = &RidersScene::runner(world, "RunnerKey", PR_KEY, "anim/key_run", values);
        for (MovementCharacterRunning* r : {wadoRunner, tuliRunner}) {
            r->velocityCharacter = 0;
            r->offsetCreation = 30;
        }
        runners = &world.createObject("ManagerCharacterRunning").addComponent<ManagerCharacterRunning>();
        ASSERT_TRUE(runners->loadValues(values));
        runners->minTimeShow = 0.5f;
        runners->maxTimeShow = 1;
        runners->wadoPlayer = &wadoRunner->gameObject();
        runners->tuliPlayer = &tuliRunner->gameObject();
        runners->keyPlayer = &keyRunner->gameObject();

        riders->kipu = kipu;
        riders->Wado = wado;
        riders->Tuli = tuli;
        riders->pajaritos = &birds;
        riders->Pajarito_1 = &bird1;
        riders->Pajarito_2 = &bird2;
        riders->managerRunning = runners;
    }

    // --- power-ups ------------------------------------------------------------------------

    // The manager with slow motion and the magnet, the track's (idle) displayer holding the
    // prop pool, the magnet shown on the cart and one pickup per kind, waiting off the track.
    void addPowerUps(int turboLevel, int bulletTimeLevel, int magnetLevel) {
        save->turboLevel = turboLevel;
        save->bulletTimeLevel = bulletTimeLevel;
        save->magnetLevel = magnetLevel;
        auto& manager = world.createObject("ManagerPowerUps");
        magnet = &manager.addComponent<Magnetism>();
        slowMotion = &manager.addComponent<BulletTime>();
        powerUps = &manager.addComponent<ManagerPowerUps>();

        auto& displayer = world.createObject("TerrainDisplayer");
        displayer.setActive(false);
        track = &displayer.addComponent<TerrainDisplayer>();
        track->propPlacer = PropPlacer::Create(Settings{}, world.random());
        pool = track->propPlacer->pool.get();
        car->terrain = track;

        shownMagnet = &world.createObject("Magnet", &body->transform());
        shownMagnet->setActive(false);
        car->gameObjectMagnet = shownMagnet;

        auto& sparkle = world.createObject("NutParticles").addComponent<engine::ParticleSystem>();
        sparkle.playOnAwake = false;
        for (PT type : {DataGame::PT_TURBO_INVENCIBILITY, DataGame::PT_BULLET_TIME, DataGame::PT_MAGNETISM}) {
            DataGame::PowerUpBase& e = entry(type);
            auto& pickup = world.createObject(std::string("Pickup ") + DataGame::powerUpTypeName(type));
            auto& volume = pickup.addComponent<engine::SphereCollider>();
            volume.isTrigger = true;
            // Reaches down to the cart from the highest place the catalogue gives it.
            float highest = 0;
            for (float h : *e.spawnPosition) highest = std::max(highest, h);
            volume.radius = highest + 3;
            auto& p = pickup.addComponent<activePowerUp>();
            p.type = type;
            p.ps = &sparkle;
            p.terrain = track;
            pickup.setActive(false);
            e.setPickup(&pickup);
        }
    }
    DataGame::PowerUpBase& entry(PT type) { return *data->getPowerUp(type); }
    engine::GameObject& pickup(PT type) { return *entry(type).pickup(); }
    static float level(const DataGame::FloatArray& values, int level) {
        return (*values)[static_cast<std::size_t>(level)];
    }

    // A prop put on the track through the pool: an obstacle standing on the ground, or a ramp.
    engine::GameObject& placed(const std::string& tag, float at) {
        engine::GameObject*& prefab = tag == "ramps" ? rampPrefab : obstaclePrefab;
        if (!prefab) {
            prefab = &world.createPrefab("pref_" + tag);
            prefab->setTag(tag);
            auto& box = prefab->addComponent<engine::BoxCollider>();
            box.isTrigger = true;
            box.size = tag == "ramps" ? engine::Vector3{4, 0.2f, 8} : engine::Vector3{1, 2, 8};
            if (tag == "obstacle") prefab->addComponent<Objects>();
        }
        const float y = tag == "ramps" ? 0.1f : 1.0f;
        return pool->Add(*prefab, {at, y, 0}, 0, prefab->name(), false, false, false, nullptr);
    }

    // --- aliens and the end of the run ------------------------------------------------------

    // The run-end flow of the scene.
    void addRunEnd() { scene = &world.createObject("DemoScene").addComponent<DemoScene>(); }

    // The group `behind` units behind the cart, riding the ground, with its volume and the
    // HUD warning.
    void addAliens(float behind) {
        group = &world.createObject("Aliens");
        group->setTag("Aliens");
        group->transform().setPosition(holder->transform().position() + engine::Vector3{-behind, 3, 0});
        auto& volume = group->addComponent<engine::BoxCollider>();
        volume.isTrigger = true;
        volume.size = {4, 8, 8};
        aliens = &group->addComponent<MovementAliens>();
        car->aliensAnimation = aliens;
        auto& hud = world.createObject("Warning");
        auto& image = hud.addComponent<engine::Image>();
        warning = &hud.addComponent<UIWarningAlien>();
        warning->warningImage = &image;
        aliens->warningScript = warning;
    }
    float aliensBehind() const { return x() - group->transform().position().x; }
};

}  // namespace ride_test
