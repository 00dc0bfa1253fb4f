// What the cart meets on the track through its trigger volume: mud, riders and keys, the
// aliens, obstacles; and the loss of a rider that crashes and bad landings share.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/World.h"
#include "progress/Achieve.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/SSaveLoad.h"
#include "services/PlayAchievements.h"
#include "ride/AnimatorCharacteres.h"
#include "ride/ComboManager.h"
#include "ride/DemoScene.h"
#include "ride/ManagerCharacterRunning.h"
#include "ride/ManagerPowerUps.h"
#include "ride/MovementCharacterRunning.h"
#include "ride/UIGameVariables.h"
#include "ride/MovementCar.h"
#include "ride/Objects.h"
#include "services/SSoundManager.h"

void MovementCar::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& entering = other.gameObject();
    if (entering.compareTag("pool") && !decelerateObstacle) enterMud();
    if (entering.compareTag("character")) {
        riderOrKey(entering);
    } else if (entering.compareTag("Aliens")) {
        caughtByAliens(entering);
    } else if (entering.compareTag("obstacle")) {
        hitObstacle(entering);
    }
}

void MovementCar::onTriggerExit(engine::Collider& other) {
    if (!other.gameObject().compareTag("pool") || !decelerateObstacle) return;
    decelerateObstacle = false;
    if (auto* hud = uiVariables.get()) hud->handTap(false);
    if (particlesMud) particlesMud->stop();
    engineSoundResume();
    startVelocityPool();
    stopFX();
}

// --- mud ------------------------------------------------------------------------------------

void MovementCar::enterMud() {
    if (dataGame && dataGame->isPowerUpActive(DataGame::PT_TURBO_INVENCIBILITY)) stopPickupTurbo();
    if (auto* hud = uiVariables.get()) hud->handTap(true);
    decelerateObstacle = true;
    if (particlesMud) particlesMud->play();
    engineSoundPause();
    playFX(TS_POOL);
    cue(RideCues::Cue::Mud);
    ShowCharcoTuto();
}

// --- riders and keys ------------------------------------------------------------------------

void MovementCar::riderOrKey(engine::GameObject& runnerObject) {
    auto* runner = runnerObject.getComponent<MovementCharacterRunning>();
    if (!runner) {
        engine::log::error("MovementCar: \"{}\" is tagged character but does not run", runnerObject.name());
        return;
    }
    runner->hidePlayerRunning();
    const playerRunning who = runner->player;
    if (who == PR_KEY) {
        SGamePackageSaveNew* save = SGamePackageSaveNew::GetInstance();
        save->keyProbability -= 50;
        save->keys += 1;
        // A key is progress like any other: it must survive the window being closed mid-run.
        SSaveLoad::save();
        if (auto* runners = ManagerCharacterRunning::instance()) runners->isKeyActive = false;
        if (auto* scene = demoScene.get())
            if (auto* screen = scene->ScreenKey.get()) screen->setActive(true);
        return;
    }

    if (auto* riders = animatorCharacteres.get())
        riders->showNewCharacter(who, currentPosition == CD_BACK ? "Back" : "Front");
    numCharactersInCar += 1;
    zoomCamera();
    riderBoards(numCharactersInCar);
    Achieve* achieve = Achieve::GetInstance();
    if (who == PR_TULI) {
        achieve->activeState("withTuli");
        achieve->incrementCounter("getTuli", 1);
    } else if (who == PR_WADO) {
        achieve->activeState("withWado");
        achieve->incrementCounter("getWado", 1);
    }
}

// A rider aboard is a power-up in force; the aliens grow faster with each one.
void MovementCar::riderBoards(int riders) {
    ComboManager* manager = comboManager.get();
    if (riders == 2) {
        if (dataGame) dataGame->AddPowerUpOfType(DataGame::PT_SECOND_CHARACTER, 0);
        changeAliensMaxVelocity(10);
        if (manager) manager->numberCharacters = 3;
    } else if (riders == 1) {
        if (dataGame) dataGame->AddPowerUpOfType(DataGame::PT_FIRST_CHARACTER, 0);
        changeAliensMaxVelocity(5);
        if (manager) manager->numberCharacters = 2;
    }
}

void MovementCar::riderLost(int riders) {
    ComboManager* manager = comboManager.get();
    if (riders == 2) {
        if (dataGame) dataGame->RemovePowerUpOfType(DataGame::PT_SECOND_CHARACTER);
        changeAliensMaxVelocity(-10);
        if (manager) manager->numberCharacters = 2;
    } else if (riders == 1) {
        if (dataGame) dataGame->RemovePowerUpOfType(DataGame::PT_FIRST_CHARACTER);
        changeAliensMaxVelocity(-5);
        if (manager) manager->numberCharacters = 1;
    } else if (riders == 0) {
        if (manager) manager->numberCharacters = 1;
    }
}

void MovementCar::animationOutCar() {
    AnimatorCharacteres* riders = animatorCharacteres.get();
    const playerRunning out = riders ? riders->characterOutCar : PR_KIPU;
    if (out != PR_KIPU) {
        riderLost(numCharactersInCar);
        // Never fewer than none aboard, whatever rider the conductor names.
        numCharactersInCar = std::max(numCharactersInCar - 1, 0);
        zoomCamera();
        Achieve* achieve = Achieve::GetInstance();
        if (out == PR_WADO) {
            achieve->deactiveState("withWado");
            achieve->incrementCounter("loseWado", 1);
        } else if (out == PR_TULI) {
            achieve->deactiveState("withTuli");
            achieve->incrementCounter("loseTuli", 1);
        }
    } else {
        // Only the title character aboard: the cart stalls.
        collisionObstacles = true;
        touchObjects = true;
        cue(RideCues::Cue::Stall);
    }
    if (riders) riders->characteresCrahs();
    engineSoundPause();
}

// --- the aliens -----------------------------------------------------------------------------

void MovementCar::caughtByAliens(engine::GameObject& aliens) {
    hideAllMud();
    if (auto* runners = ManagerCharacterRunning::instance()) runners->stopAllPlayersRunning();
    if (auto* hud = uiVariables.get()) hud->handTap(false);
    isGameOver = true;
    if (auto* rb = rigidBody.get()) rb->setIsKinematic(true);
    // A pickup turbo still running ends with the ride, now: its end, left to its timer, would
    // come after the tableau has hidden the cart and find no cart to take it.
    if (auto* powerUps = ManagerPowerUps::instance(); powerUps && powerUps->isInvoking("stopPowerUpTurbo")) {
        powerUps->cancelInvoke("stopPowerUpTurbo");
        powerUps->stopPowerUpTurbo();
    }
    aliensCaughtCar(aliens);
    if (auto* scene = demoScene.get())
        scene->gameOver();
    else
        engine::log::error("MovementCar: no run-end flow in the scene");
}

// --- obstacles ------------------------------------------------------------------------------

void MovementCar::hitObstacle(engine::GameObject& obstacle) {
    Objects* o = obstacle.getComponent<Objects>();
    objToDestroy = o;
    const bool smashed = o && o->detectObject;
    if (breakObstacles) {
        // Turbo, a long fall or the recovery: the obstacle breaks and the cart rides on.
        if (o && !smashed) {
            o->destroyObject();
            PlayAchievements::of().obstacleSmashed();
        }
        ShowColisionTuto();
        return;
    }
    keyDownPressed = false;
    if (!smashed) {
        if (o) o->destroyObject();
        if (Ascendent) {
            // A cart that hits an obstacle on its way up is brought down to stand on the
            // ground there: its ray origin at standing height above the ground, not in it
            // (with the wheels under the surface it would fall through the world).
            engine::Transform& t = transform();
            const engine::Vector3 p = t.position();
            const float originBelowBody = centerMass ? p.y - centerMass->position().y : 0.0f;
            t.setPosition({p.x, hit.point.y + kStandHeight + originBelowBody, p.z});
        }
        if (auto* riders = animatorCharacteres.get()) riders->removeCharacterInCar();
        if (auto* hud = uiVariables.get()) hud->showMishap(UIGameVariables::Mishap::Crash);
        if (!SoundCrashCar.empty()) {
            // The last sound of the list is never drawn.
            const int last = static_cast<int>(SoundCrashCar.size()) - 1;
            const int index = engine::World::current().random().range(0, last);
            playFX(SoundCrashCar[static_cast<std::size_t>(index)]);
        }
        cue(RideCues::Cue::Crash);
        animationOutCar();
    }
    invoke("acelerateCar", timeTouchTrunk);
}
