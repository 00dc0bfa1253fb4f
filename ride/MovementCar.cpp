#include "ride/MovementCar.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/data/Resources.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "progress/Achieve.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/permanentVariables.h"
#include "ride/AnimatorCharacteres.h"
#include "ride/ComboManager.h"
#include "ride/DemoScene.h"
#include "ride/ManagerCharactersSound.h"
#include "ride/UIGameVariables.h"
#include "ride/UITutorial.h"
#include "ride/MovementAliens.h"
#include "ride/MovementCamera.h"
#include "ride/Objects.h"
#include "ride/TerrainDisplayer.h"
#include "services/PlayAchievements.h"
#include "services/SSoundManager.h"

using engine::Vector3;

MovementCar::MovementCar() {
    expose("startRotation", &MovementCar::startRotation);
    expose("acelerateCar", &MovementCar::acelerateCar);
    expose("obstaclesBreak", &MovementCar::obstaclesBreak);
    expose("activeSpeedInJump", &MovementCar::activeSpeedInJump);
    expose("tiempo", &MovementCar::tiempo);
    expose("stopInvencibilityPowerSpeed", &MovementCar::stopInvencibilityPowerSpeed);
    expose("startInvencibilityPowerSpeed", &MovementCar::startInvencibilityPowerSpeed);
    expose("activeSpeedParticlesAndBreakObstacles", &MovementCar::activeSpeedParticlesAndBreakObstacles);
    expose("changeVelocity", &MovementCar::changeVelocity);
    expose("startVelocityPool", &MovementCar::startVelocityPool);
    expose("animationOutCar", &MovementCar::animationOutCar);
    expose("pauseSoundCar", &MovementCar::pauseSoundCar);
    expose("playSoundCar", &MovementCar::playSoundCar);
}

MovementCar::MovementCar(const MovementCar& other) = default;
MovementCar::~MovementCar() = default;

// --- set-up ---------------------------------------------------------------------------------

void MovementCar::awake() {
    // The values of the cart chosen in the garage, before anyone reads the tuning.
    engine::World& world = engine::World::current();
    const int chosen = permanentVariables::GetInstance()->getChooseCar();
    const std::string path = carValuesResource(chosen);
    if (auto text = world.resources().loadText(path))
        loadCarValues(*text);
    else
        engine::log::error("MovementCar: no values for cart {} ({}); keeping the defaults", chosen, path);
}

void MovementCar::start() {
    engine::World& world = engine::World::current();
    // 1. Tuning and the engine sound.
    dataGame = DataGame::GetInstance();
    SSoundManager* sound = SSoundManager::GetInstance();
    soundCarSelect = getComponent<engine::AudioSource>();
    if (auto* player = soundCarSelect.get()) {
        player->setLoop(true);
        player->setClip(AudioCarrito);
        player->setVolume(sound->getVolumeFX());
    }

    // 2. The scene's actors and the cart's own parts.
    demoScene = DemoScene::instance();
    charactersSound = world.findObjectOfType<ManagerCharactersSound>();
    uiVariables = world.findObjectOfType<UIGameVariables>();
    if (auto* streaks = particlesSpeed.get()) streaks->setActive(false);
    lastDistance = permanentVariables::GetInstance()->getDistance();
    comboManager = ComboManager::instance();
    rigidBody = getComponent<engine::Rigidbody>();
    animatorCharacteres = getComponent<AnimatorCharacteres>();
    wheelColliderList = {WheelFrontLeft, WheelBackLeft, WheelFrontRight, WheelBackRight};
    wheelTransformList = {TransformFrontLeft, TransformBackLeft, TransformFrontRight, TransformBackRight};
    for (std::size_t i = 0; i < wheelTransformList.size(); ++i)
        if (engine::Transform* shown = wheelTransformList[i].get()) wheelRestList[i] = shown->localPosition();
    touchObjects = false;
    if (!rigidBody) engine::log::error("MovementCar: \"{}\" has no rigid body; the cart cannot move", name());

    pushStep_ = engine::Time::fixedDeltaTime();

    // 3. Under way at once, with the run's gravity.
    DataGame& data = *dataGame;
    if (auto* rb = rigidBody.get()) rb->setVelocity({data.minSpeed(), 0, 0});
    engine::Physics::get().setGravity({0, -data.forceDownImpulse(), 0});

    // 4. This cart's speed.
    data.setMinSpeed(data.baseData.minSpeed + minSpeedCar);

    // 5. The start turbo and the game music.
    startInvencibilityPowerSpeed(DataGame::PT_TURBO_START);
    sound->playMusic();

    // 6. The mud crawl's speed.
    startVelocityPool();

    // 7. Everyone who follows the cart.
    wireActors();

    // 8. This cart's jump and spin.
    Vector3 jump = data.baseData.forceJump;
    data.setForceJump({jump.x, jump.y + forceJump, jump.z});
    data.setRotationCar(data.baseData.rotationCar + valueRotationCar);

    // 9. This cart's power-up seconds and multipliers.
    handOverCarValues();
}

// --- the frame ------------------------------------------------------------------------------

void MovementCar::update() {
    putAwayDustPuffs();
    rayCarToFloor();

    if (auto* flames = Thrusters.get()) {
        engine::Transform& t = flames->transform();
        t.setLocalRotation(engine::Quaternion::Slerp(
            t.localRotation(), engine::Quaternion::Euler(static_cast<float>(angleRotationThrusters), 0, 0), 0.2f));
    }

    if (carTransForm) {
        if (auto* hud = uiVariables.get())
            hud->setMeters(lastDistance + static_cast<int>(carTransForm->position().x));
        currentAngleY = std::abs(carTransForm->localEulerAngles().y);
        const playerRunning aboard = animatorCharacteres ? animatorCharacteres->characteresInCar() : PR_KIPU;
        PlayAchievements::of().travelled(runMetres(), ridesBackwards(), aboard == PR_BOTH);
    }

    ropeContact();
    if (acelerateCarTouchTrunk) recoveryRamp();

    if (!dispatchInput()) return;

    if (Ascendent) keepValueJump();
    checkHitDistance();
    if (rotationCarX) rotationCarXInAir();
    rotationCarToInitialPosition();
    wheelsRotationAndPosition();
    setVelocityToAliens();

    if (hitTagged("pool"))
        canJump = false;
    else if (!decelerateObstacle)
        canJump = true;

    engine::Rigidbody* rb = rigidBody.get();
    if (JumpCar) {
        if (rb && dataGame) push(*rb, dataGame->forceJump());
        JumpCar = false;
    } else if (jumpCarRamps) {
        animationParticles = true;
        jumpCarRamps = false;
        if (rb && dataGame) push(*rb, dataGame->forceJumpInRamps());
    }

    applyStallAndMud();
}

// A push is an acceleration over one physics step of the ride. Slow motion shortens the step
// twentyfold, and the same acceleration over its step would leave the cart a hop of a few
// centimetres: the push gives the velocity change of the ride's own step whatever the step.
void MovementCar::push(engine::Rigidbody& rb, Vector3 acceleration) {
    rb.addForce(acceleration * pushStep_, engine::ForceMode::VelocityChange);
}

// --- input ----------------------------------------------------------------------------------

bool MovementCar::dispatchInput() {
    using engine::Input;
    using engine::TouchPhase;
    const bool hasTouch = Input::touchCount() > 0;
    const engine::Touch touch = hasTouch ? Input::getTouch(0) : engine::Touch{};
    const bool press = Input::getKeyDown(engine::KeyCode::Space) || Input::getButtonDown("Jump") ||
                       (hasTouch && touch.phase == TouchPhase::Began);

    if (press && collisionObstacles) {
        // Two taps shake the cart out of a stall before its time.
        if (++numTouchCollisionObstacle >= 2) {
            collisionObstacles = false;
            numTouchCollisionObstacle = 0;
            activeSpeedParticlesAndBreakObstacles(true);
            cancelInvoke("acelerateCar");
            recordTime = engine::Time::time();
            acelerateCarTouchTrunk = true;
        }
    } else if (press && canJump && !decelerateObstacle && !isGameOver) {
        if (engine::Time::timeScale() == 0) return false;
        if (hitDistance_ < distanceFloor)
            takeOff();
        else if (hitDistance_ > distanceFloor)
            airPress(hasTouch ? &touch : nullptr);
    } else if (press && decelerateObstacle) {
        // Each tap in the mud speeds the crawl up.
        if (timeAcelrationPool != 0) velocityPool += minSpeed() / timeAcelrationPool;
    } else if (!press && hasTouch && touch.phase == TouchPhase::Moved && !touchObjects) {
        checkPoseLaunchAnimation();
    } else if ((hasTouch && (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled)) ||
               Input::getKeyUp(engine::KeyCode::Space) || (Input::getButtonUp("Jump") && canJump)) {
        cancelInvoke("startRotation");
        keyDownPressed = false;
        rotationCarX = false;
        if (dataGame) speedRotationY = dataGame->speedBackRotationY();
    }
    keyPoses();
    return true;
}

// A stroke key does what a swipe in the air does: where a swipe could strike a pose (in the
// air, not stalled) the pose is struck at once.
void MovementCar::keyPoses() {
    static constexpr const char* kStrokes[4] = {"PoseUp", "PoseDown", "PoseLeft", "PoseRight"};
    if (touchObjects || isGameOver || hitDistance_ <= distanceFloor) return;
    for (int stroke = 0; stroke < 4; ++stroke)
        if (engine::Input::getButtonDown(kStrokes[stroke])) strikePose(stroke);
}

void MovementCar::takeOff() {
    keyDownPressed = true;
    invoke("startRotation", 0.2f);
    if (auto* riders = animatorCharacteres.get()) riders->Jump();
    stopSparks(true, true);
    JumpCar = Ascendent = backFloor = SoundBack = isSetAliensVelocity = animationParticles = true;
    if (auto* voices = charactersSound.get()) {
        playerRunning aboard = animatorCharacteres ? animatorCharacteres->characteresInCar() : PR_KIPU;
        voices->jumpPlayersSound(aboard, hitTagged("ramps"));
    }
    engineSoundPause();
    if (carInRope) {
        stopFX();
        playFX(TS_GRIND_JUMP);
    } else {
        playFX(TS_JUMPCAR);
    }
    Achieve* achieve = Achieve::GetInstance();
    achieve->activeState("jumping");
    achieve->setCounterValue("degrees", 0);
    combo(currentPosition == CD_BACK ? ComboEnum::CE_JUMP_BACKWARD : ComboEnum::CE_JUMP);
    PlayAchievements::of().takeOff(ridesBackwards(), runMetres(), engine::Time::time());
}

float MovementCar::runMetres() const {
    return static_cast<float>(lastDistance) + (carTransForm ? carTransForm->position().x : 0.0f);
}

// --- speed ----------------------------------------------------------------------------------

Vector3 MovementCar::travelDirection(Vector3 v) const {
    // A cart all but stopped by a stall has no direction of its own left, only what the last
    // frames of the stall and gravity leave (mostly downwards): it sets off along the ground,
    // not into it.
    if (v.magnitude() < kStoppedSpeed) {
        const Vector3 n = hitObject() ? hit.normal.normalized() : Vector3::up();
        const Vector3 along = Vector3::right() - n * Vector3::Dot(Vector3::right(), n);
        return along.sqrMagnitude() > 0 ? along.normalized() : Vector3::right();
    }
    if (v.x < 0) v.x = 0.8f;  // never rolls backwards
    const Vector3 n = v.normalized();
    if (n.y < -0.9f && !Ascendent && hitDistance_ < 35)
        v.y /= 1.5f;  // a steep fall near the ground is flattened
    else if (n.y > 0.5f && !Ascendent)
        v.y = 0;  // a steep climb outside a jump is levelled
    const Vector3 direction = v.normalized();
    return direction == Vector3::zero() ? Vector3::right() : direction;
}

void MovementCar::controlSpeed() {
    engine::Rigidbody* rb = rigidBody.get();
    if (!rb) return;
    rb->setVelocity(isGameOver ? Vector3::zero() : travelDirection(rb->velocity()) * minSpeed());
}

float MovementCar::minSpeed() const { return dataGame ? dataGame->minSpeed() : 0.0f; }

float MovementCar::getVelocityCharacteres() const {
    const float top = minSpeed();
    const float speed = rigidBody ? rigidBody->velocity().magnitude() : 0.0f;
    if (speed < top || top <= 0) return 0.7f;
    return 0.7f + 0.3f * speed / top;
}

float MovementCar::getVelocityCar() const { return rigidBody ? rigidBody->velocity().x : 0.0f; }

float MovementCar::getmaxVel() const { return minSpeed(); }

// --- turbo speed ----------------------------------------------------------------------------

void MovementCar::startInvencibilityPowerSpeed(DataGame::powerUpType type) {
    if (type == DataGame::PT_TURBO_INVENCIBILITY) {
        // The power-up manager runs the rest of the pickup turbo.
        activeSpeedParticlesAndBreakObstacles(true);
        return;
    }
    const float seconds = dataGame ? dataGame->AddPowerUpOfType(type, 0) : 0.0f;
    // The turbo's engine loop plays only for a turbo that runs: one of no time is never
    // stopped, and its loop would drone on for the rest of the ride.
    if (seconds <= 0) {
        if (auto* player = soundCarSelect.get(); player && !player->isPlaying() && !player->isPaused()) player->play();
        return;
    }
    if (auto* player = soundCarSelect.get()) {
        if (player->isPlaying()) player->stop();
        player->setClip(AudioCarritoTurbo);
        player->play();
    }
    changeAliensMaxVelocity(10);
    if (auto* flames = Thrusters.get()) flames->setActive(true);
    activeSpeedParticlesAndBreakObstacles(true);
    invoke("stopInvencibilityPowerSpeed", seconds);
}

void MovementCar::stopInvencibilityPowerSpeed() {
    if (auto* flames = Thrusters.get()) flames->setActive(false);
    changeAliensMaxVelocity(-10);
    activeSpeedParticlesAndBreakObstacles(false);
    if (auto* player = soundCarSelect.get()) {
        player->stop();
        player->setClip(AudioCarrito);
        player->play();
    }
}

void MovementCar::obstaclesBreak() {
    setSpeedStreaks(false);
    breakObstacles = false;
}

void MovementCar::activeSpeedParticlesAndBreakObstacles(bool on) {
    setSpeedStreaks(on);
    breakObstacles = on;
}

void MovementCar::setSpeedStreaks(bool on) {
    if (auto* streaks = particlesSpeed.get()) streaks->setActive(on);
}

// --- sounds ---------------------------------------------------------------------------------

void MovementCar::pauseSoundCar() { engineSoundPause(); }
void MovementCar::playSoundCar() { engineSoundResume(); }

void MovementCar::engineSoundPause() {
    if (auto* player = soundCarSelect.get()) player->pause();
}

void MovementCar::engineSoundResume() {
    if (auto* player = soundCarSelect.get()) player->unPause();
}

void MovementCar::playFX(TypeSound sound) { SSoundManager::GetInstance()->playSoundFX(sound); }
void MovementCar::stopFX() { SSoundManager::GetInstance()->stopSoundSFX(); }

// --- tutorial hooks -------------------------------------------------------------------------

void MovementCar::showTutorial(int flag) {
    SGamePackageSaveNew* save = SGamePackageSaveNew::GetInstance();
    if (save->tutorialState & flag) return;
    UITutorial* panel = UITutorial::instance();
    // Without a panel in the scene the hint is kept for a run that can show it.
    if (!panel) return;
    save->tutorialState |= flag;
    panel->Open(static_cast<TutorialData::TutorialFlag>(flag));
}

void MovementCar::ShowColisionTuto() { showTutorial(TutorialData::COLISION); }
void MovementCar::ShowCharcoTuto() { showTutorial(TutorialData::CHARCO); }
void MovementCar::ShowTurnTuto() { showTutorial(TutorialData::GIRO); }
void MovementCar::ShowTrucoTuto() { showTutorial(TutorialData::TRUCOS); }
void MovementCar::ShowGrindeoTuto() { showTutorial(TutorialData::GRINDEA); }

// --- small shared pieces --------------------------------------------------------------------

bool MovementCar::facesFront() const {
    return (currentAngleY >= 0 && currentAngleY <= 90) || (currentAngleY >= 270 && currentAngleY <= 360);
}

engine::GameObject* MovementCar::hitObject() const { return hit.gameObject(); }

bool MovementCar::hitTagged(const char* tag) const {
    engine::GameObject* o = hitObject();
    return o && o->compareTag(tag);
}

void MovementCar::combo(ComboEnum c) {
    if (auto* manager = comboManager.get()) manager->setCombo(c);
}

void MovementCar::cue(RideCues::Cue c) {
    if (RideCues* shown = cues.get()) shown->play(c);
}
