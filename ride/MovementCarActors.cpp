// The run's other actors as the cart sees them: wiring them to the cart at set-up, handing
// them the cart's own values, and the few things the cart tells them during the ride.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "ride/ComboManager.h"
#include "ride/DemoScene.h"
#include "ride/ManagerCharacterRunning.h"
#include "ride/BulletTime.h"
#include "ride/Magnetism.h"
#include "ride/ManagerLevelMeters.h"
#include "ride/ManagerPowerUps.h"
#include "ride/MovementAliens.h"
#include "ride/MovementCamera.h"
#include "ride/MovementCar.h"
#include "ride/PropPlacer.h"
#include "ride/PropPlacerPool.h"
#include "ride/TerrainDisplayer.h"
#include "ride/recollectNuts.h"

namespace {
// Riders and turbos never leave the aliens slower than this.
constexpr float kAliensSlowest = 65;
}  // namespace

// Each actor is looked up and checked on its own, so a scene that lacks one of them still gets the
// others wired.
void MovementCar::wireActors() {
    engine::World& world = engine::World::current();
    engine::GameObject& car = gameObject();
    if (auto* camera = containerCamera.get()) {
        camera->target = &transform();
        camera->movementCar = &car;
    }
    if (auto* runners = ManagerCharacterRunning::instance()) runners->car = &car;
    if (auto* aliens = aliensAnimation.get()) aliens->car = &car;
    if (auto* scene = demoScene.get()) scene->car = &car;
    if (auto* meters = world.findObjectOfType<ManagerLevelMeters>()) meters->car = &car;
    if (auto* powerUps = ManagerPowerUps::instance()) {
        powerUps->car = &car;
        powerUps->particlesMagnet = particleMagnet.get();
    }
    if (auto* slowMotion = world.findObjectOfType<BulletTime>()) slowMotion->car = &car;
}

// The values are assigned as they stand at the moment of the call, so the cart's own must be
// settled first; a cart field replaced afterwards needs this run again.
void MovementCar::handOverCarValues() {
    engine::World& world = engine::World::current();
    if (auto* powerUps = ManagerPowerUps::instance()) {
        powerUps->increment_BULLET = timePowerUp_BulletTime;
        powerUps->increment_INVENCIVILITY = timePowerUp_Invencivility;
        powerUps->increment_MAGNETISM = timePowerUp_Magnetism;
        powerUps->thrusters = Thrusters;
        powerUps->magnetism = gameObjectMagnet;
        // Called after the assignments above, so whatever it reads of the thrusters is already
        // this cart's.
        powerUps->selectTuro();
    }
    if (auto* magnet = world.findObjectOfType<Magnetism>()) magnet->target = gameObjectMagnet;
    if (auto* manager = comboManager.get()) manager->pointsMultiplier = incrementPoses;
    if (auto* nuts = world.findObjectOfType<recollectNuts>()) nuts->setNutsMultiplier(incrementNuts);
}

void MovementCar::changeAliensMaxVelocity(float delta) {
    // The floor applies to the sum, so a loss may take away less than the matching gain gave. From
    // 70, a delta of -10 gives 60, which is raised to 65; a later +10 then gives 75, not 70.
    if (auto* aliens = aliensAnimation.get()) aliens->maxVelocity = std::max(aliens->maxVelocity + delta, kAliensSlowest);
}

void MovementCar::zoomCamera() {
    // Reads the rider count as it is now, so the count must change first, as riderOrKey and
    // animationOutCar do.
    if (auto* camera = containerCamera.get()) camera->changeZoom(numCharactersInCar);
}

void MovementCar::setVelocityToAliens() {
    // launchFromRamp raises this flag and the landing in checkCarFloor lowers it. While it is up,
    // the aliens are given the cart's current speed along x.
    if (!isSetAliensVelocity) return;
    if (auto* aliens = aliensAnimation.get())
        if (auto* rb = rigidBody.get()) aliens->changeVelocityAliensInCarJump(rb->velocity().x);
}

// enterMud calls this when the pickup turbo is in force, so a missing manager is logged as an
// error instead of being passed over like the absent actors above.
void MovementCar::stopPickupTurbo() {
    // The mud ends the turbo at once.
    engine::GameObject* manager = engine::GameObject::Find("ManagerPowerUps");
    auto* powerUps = manager ? manager->getComponent<ManagerPowerUps>() : nullptr;
    if (powerUps)
        powerUps->stopPowerUpTurbo();
    else
        engine::log::error("MovementCar: no ManagerPowerUps to end the turbo");
}

void MovementCar::hideAllMud() {
    TerrainDisplayer* ground = terrain.get();
    // A missing link anywhere from the terrain to its pool ends in null, and then there is no mud
    // to hide.
    PropPool* pool = ground && ground->propPlacer ? ground->propPlacer->pool.get() : nullptr;
    if (!pool) return;
    for (PropPool::Entry& entry : pool->Entries) {
        engine::GameObject* prop = entry.Prop.get();
        if (!entry.IsSpawned || !prop || prop->name() != "pref_Mud") continue;
        // The entry is a reference into the pool, so this frees the pool's own record. Flag and
        // object change together; otherwise the pool would count a hidden prop as spawned.
        entry.IsSpawned = false;
        prop->setActive(false);
    }
}

void MovementCar::aliensCaughtCar(engine::GameObject& aliens) {
    // The tagged object need not carry the chase script itself, so its parents are searched too.
    // caughtByAliens has already made the cart's body kinematic by now.
    if (auto* group = aliens.getComponentInParent<MovementAliens>())
        group->carCollision();
    else
        engine::log::error("MovementCar: \"{}\" is tagged Aliens but does not chase", aliens.name());
}
