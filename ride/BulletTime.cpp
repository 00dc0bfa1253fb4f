#include "ride/BulletTime.h"

#include "engine/core/Log.h"
#include "engine/scene/Time.h"
#include "ride/DataGame.h"
#include "ride/ManagerPowerUps.h"
#include "services/SSoundManager.h"

BulletTime::BulletTime() {
    expose("startBulletTime", &BulletTime::startBulletTime);
    expose("stopBulletTime", &BulletTime::stopBulletTime);
    expose("slowDownSound", &BulletTime::slowDownSound);
    expose("resetDeltaTime", &BulletTime::resetDeltaTime);
    expose("pauseGame", &BulletTime::pauseGame);
}

void BulletTime::awake() {
    // A stop that comes without a start keeps the step the scene runs at.
    oldFixedDeltaTime = engine::Time::fixedDeltaTime();
}

void BulletTime::update() {
    if (timeScale < 1 && !pause) {
        engine::Time::setTimeScale(timeScale);
        engine::Time::setFixedDeltaTime(kSlowPhysicsStep);
    }
}

void BulletTime::startBulletTime() {
    DataGame* dg = DataGame::GetInstance();
    timeScale = dg->bulletTime();
    // The cart's extra seconds of slow motion, as it handed them to the power-up manager.
    const ManagerPowerUps* manager = getComponent<ManagerPowerUps>();
    const float extra = manager ? manager->increment_BULLET : 0.0f;
    if (MovementCamera* camera = containerCamera.get()) camera->startBulletTimeCamera(extra);
    oldFixedDeltaTime = engine::Time::fixedDeltaTime();
    SSoundManager::GetInstance()->playSoundFX(TS_START_BULLETTIME);
    invoke("slowDownSound", 0.2f);
    invoke("resetDeltaTime", dg->bulletTimer() * 0.5f);
}

void BulletTime::slowDownSound() {
    SSoundManager* sound = SSoundManager::GetInstance();
    sound->setPitchFX(kSlowPitch);
    sound->setPitchMusic(kSlowPitch);
}

void BulletTime::resetDeltaTime() {
    timeScale = 1;
    engine::Time::setFixedDeltaTime(oldFixedDeltaTime);
    if (engine::GameObject* cart = car.get()) {
        cart->sendMessage("startInvencibilityPowerSpeed",
                          {engine::Value{static_cast<int>(DataGame::PT_TURBO_INVENCIBILITY_TURNCAR)}});
    } else {
        engine::log::error("BulletTime: no cart for the turn-turbo");
    }
}

void BulletTime::stopBulletTime() {
    timeScale = 1;
    engine::Time::setFixedDeltaTime(oldFixedDeltaTime);
    engine::Time::setTimeScale(1);
    cancelInvoke("slowDownSound");
    SSoundManager* sound = SSoundManager::GetInstance();
    sound->setPitchFX(1);
    sound->setPitchMusic(1);
    sound->playSoundFX(TS_STOP_BULLETTIME);
    if (MovementCamera* camera = containerCamera.get()) camera->stopBulletTimeCamera();
}
