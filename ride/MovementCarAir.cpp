// The cart in the air: the spin while the press is held, the turn back, poses by swipe, the
// top of a jump, ramp launches, and the landing with its judgement.
#include <cmath>
#include <string>

#include "engine/core/Quaternion.h"
#include "engine/input/Input.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "progress/Achieve.h"
#include "ride/AnimatorCharacteres.h"
#include "ride/ComboManager.h"
#include "ride/ManagerCharactersSound.h"
#include "ride/MovementCar.h"
#include "ride/UIGameVariables.h"
#include "services/PlayAchievements.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// Every pose state, and for each pose the combination states whose digits contain it.
const char* const kPoseStates[] = {"anyPose", "pose0",  "pose1",  "pose2",  "pose3",
                                   "pose012", "pose013", "pose023", "pose123", "pose01",
                                   "pose02",  "pose03", "pose12", "pose13", "pose23"};
// Row n holds the six combinations that contain digit n. strikePose uses its argument as the row,
// so a pose must lie between 0 and 3.
const char* const kPoseCombinations[4][6] = {
    {"pose012", "pose013", "pose023", "pose01", "pose02", "pose03"},
    {"pose012", "pose013", "pose123", "pose01", "pose12", "pose13"},
    {"pose012", "pose023", "pose123", "pose02", "pose12", "pose23"},
    {"pose013", "pose023", "pose123", "pose03", "pose13", "pose23"},
};

}  // namespace

// --- spin -----------------------------------------------------------------------------------

void MovementCar::startRotation() {
    // A landing or a crash clears the press, so a start that comes after either does nothing.
    if (!keyDownPressed) return;
    rotationCarX = true;
    ShowTurnTuto();
}

// With no touch given, the swipe's start and the pose clock stay as they were: the spin begins,
// but no new swipe does.
void MovementCar::airPress(const engine::Touch* touch) {
    keyDownPressed = true;
    rotationCarX = true;
    ShowTurnTuto();
    if (touch) {
        touchBegin = *touch;
        timePoseUpdate = 0;
    }
}

void MovementCar::rotationCarXInAir() {
    // Marks that there is a turn to undo; without it rotationCarToInitialPosition returns at once.
    isCarRotateToInitialPosition = true;
    const float step = engine::Time::deltaTime() * (dataGame ? dataGame->rotationCar() : 0.0f);
    // Adds up the spin since the last landing. checkInvencibilityAndSpeed judges the total and
    // sets it back to zero.
    currentRotationCarY += step;
    engine::Transform& t = transform();
    const Quaternion q = t.rotation();
    // The quaternion's x and z go in as degrees: they keep the pitch and roll terms tiny.
    t.rotate(Vector3{q.x, step, q.z});
    angleRotationThrusters = facesFront() ? 0 : 180;
    if (auto* manager = comboManager.get()) manager->setDegrees(static_cast<int>(currentRotationCarY));
}

void MovementCar::rotationCarToInitialPosition() {
    // The turn back waits until the press is released and the cart is off the rope, so it never
    // works against the spin.
    if (keyDownPressed || !isCarRotateToInitialPosition || touchRope || carInRope) return;
    rotationCarX = false;
    if (!backFloor) speedRotationY = 4;
    const float target = facesFront() ? 90.0f : 270.0f;
    // The target yaw is 90 or 270, while currentAngleY is compared with 90 less: 0 facing front,
    // 180 facing back. Within 0.01 of that the turn counts as done, though this call still takes
    // its last step below.
    if (std::abs(currentAngleY - (target - 90)) <= 0.01f) isCarRotateToInitialPosition = false;
    engine::Transform& t = transform();
    const Quaternion q = t.rotation();
    // Each call covers a share of what remains, so the turn slows as it nears its end: at speed 4,
    // a 0.02 s frame covers 8 percent. q.z is a quaternion component used as degrees, which keeps
    // the roll close to level.
    t.setRotation(Quaternion::Lerp(q, Quaternion::Euler(4, target, q.z), engine::Time::deltaTime() * speedRotationY));
}

// --- poses ----------------------------------------------------------------------------------

void MovementCar::checkPoseLaunchAnimation() {
    // With no touch present, touchEnd keeps the last position seen, and that serves as the end of
    // the swipe.
    if (engine::Input::touchCount() > 0) touchEnd = engine::Input::getTouch(0);
    timePoseUpdate += engine::Time::deltaTime();
    Achieve* achieve = Achieve::GetInstance();
    // Cleared before the tests below, so a swipe that is too slow or too short leaves no earlier
    // pose active.
    for (const char* state : kPoseStates) achieve->deactiveState(state);
    if (timePoseUpdate > timePose) return;

    const float dx = touchBegin.position.x - touchEnd.position.x;
    // The sideways test comes first and wins. With distancePose at 50, a swipe of 60 across and
    // 200 along y still gives pose 2 or 3.
    if (std::abs(dx) > distancePose) {
        typePose = dx > 0 ? 2 : 3;
    } else {
        const float dy = touchBegin.position.y - touchEnd.position.y;
        if (std::abs(dy) <= distancePose) return;
        typePose = dy > 0 ? 1 : 0;
    }

    strikePose(typePose);
}

void MovementCar::strikePose(int pose) {
    Achieve* achieve = Achieve::GetInstance();
    // Cleared here as well, so a direct call leaves only the new pose's states active.
    for (const char* state : kPoseStates) achieve->deactiveState(state);
    typePose = pose;
    if (auto* riders = animatorCharacteres.get()) riders->setPose(typePose);
    PlayAchievements::of().pose(ridesBackwards(),
                                animatorCharacteres && animatorCharacteres->characteresInCar() == PR_BOTH, typePose);
    achieve->activeState("anyPose");
    achieve->activeState("pose" + std::to_string(typePose));
    for (const char* state : kPoseCombinations[typePose]) achieve->activeState(state);
    achieve->incrementCounter("poses", 1);
}

// --- the top of a jump ----------------------------------------------------------------------

void MovementCar::keepValueJump() {
    // The distance climbs while the cart rises, and the first smaller reading marks the top: 2.0,
    // 2.6, 2.5 ends the ascent at the third. The landing resets the saved peak to zero for the
    // next jump.
    if (hitDistance_ >= saveValueJump) {
        saveValueJump = hitDistance_;
        return;
    }
    // Past the top: a fall that lasts long enough smashes what it lands on.
    Ascendent = false;
    // checkCarFloor does its landing work only with endRamps down, and checkHitDistance needs it
    // down to launch again.
    endRamps = false;
    // Cancelling first keeps a single call pending, however often this runs during the fall.
    cancelInvoke("activeSpeedInJump");
    invoke("activeSpeedInJump", 0.7f);
}

void MovementCar::activeSpeedInJump() { activeSpeedParticlesAndBreakObstacles(true); }

// --- ground checks --------------------------------------------------------------------------

void MovementCar::checkHitDistance() {
    // The tests below use the distance rayCarToFloor last recorded, so the ray has to be cast
    // first for them to judge the present ground.
    if (!hitObject()) return;
    if (!JumpCar && !jumpCarRamps && !Ascendent) {
        if (hitDistance_ < 2 && hitTagged("endRamps") && !endRamps) {
            // While time stands still nothing launches, and the floor checks below are skipped
            // too.
            if (engine::Time::timeScale() == 0) return;
            launchFromRamp();
        } else if (hitDistance_ > 1.1f && hitDistance_ < 2 && !backFloor && !hitTagged("endRamps") &&
                   !hitTagged("ramps") && stickingCarFloor) {
            // Only the band between 1.1 and 2 is pulled down: a cart at 1.5 is drawn towards
            // standing height, one at 1.0 is left alone.
            stickingCar();
        }
    }
    // After a launch in this same call both checks return at once, because jumpCarRamps and
    // Ascendent are now up.
    checkCarFloor();
    rotationCarWithFloor();
}

void MovementCar::launchFromRamp() {
    // animationParticles arms the landing work in checkCarFloor, and SoundBack arms the touchdown
    // sound that wheelsRotationAndPosition plays.
    jumpCarRamps = endRamps = Ascendent = backFloor = animationParticles = SoundBack = isSetAliensVelocity = true;
    if (auto* riders = animatorCharacteres.get()) riders->Jump();
    if (auto* voices = charactersSound.get())
        voices->jumpPlayersSound(animatorCharacteres ? animatorCharacteres->characteresInCar() : PR_KIPU, true);
    playFX(TS_JUMPCAR);
    engineSoundPause();
    combo(currentPosition == CD_BACK ? ComboEnum::CE_JUMP_BACKWARD : ComboEnum::CE_JUMP);
    PlayAchievements::of().takeOff(ridesBackwards(), runMetres(), engine::Time::time());
    ShowTrucoTuto();
}

// --- landing --------------------------------------------------------------------------------

void MovementCar::checkCarFloor() {
    // A cart just taking off is still this close to the ground, so the jump flags keep the
    // take-off from passing for a landing.
    if (hitDistance_ >= 1.2f || JumpCar || jumpCarRamps || Ascendent) return;
    // Taken once per jump: the flag is lowered below and stays down until something arms it again.
    if (animationParticles && !endRamps) {
        cancelInvoke("obstaclesBreak");
        // A short fall must not count as a long one: landing 0.4 s past the top drops the call
        // that was due at 0.7 s.
        cancelInvoke("activeSpeedInJump");
        invoke("obstaclesBreak", 0.5f);
        animationParticles = false;
        keyDownPressed = false;
        if (engine::ParticleSystem* dust = particles.get()) showDustPuff(*dust);
        // Must come before checkInvencibilityAndSpeed, which zeroes the spin that the degrees
        // counter is worked out from here.
        changeCharactersPosition();
        checkInvencibilityAndSpeed();
        if (auto* voices = charactersSound.get())
            voices->landingPlayersSound(animatorCharacteres ? animatorCharacteres->characteresInCar() : PR_KIPU);
        engineSoundResume();
        isSetAliensVelocity = false;
    }
    cancelInvoke("activeSpeedInJump");
    saveValueJump = 0;
}

namespace {
constexpr double kDustPuffSeconds = 0.3;
}  // namespace

// Puffs are reused: a hidden one is moved to the cart and played afresh, and a new copy is made
// only when every puff is still showing, as when two landings come close together.
void MovementCar::showDustPuff(engine::ParticleSystem& dust) {
    // Has to come first, since the code below dereferences the object of whichever puff it picks.
    std::erase_if(dustPuffs_, [](const DustPuff& p) { return !p.object; });  // gone with their scene
    const double now = engine::Time::time();
    DustPuff* puff = nullptr;
    for (DustPuff& p : dustPuffs_)
        if (!p.shown) {
            puff = &p;
            break;
        }
    if (puff) {
        engine::GameObject& copy = *puff->object;
        copy.transform().setPosition(transform().position());
        // putAwayDustPuffs switched the copy off; it is switched on again only if it was active
        // when made.
        if (puff->wasActive) copy.setActive(true);
        // Afresh, as a new copy would start: none of the last landing's dust left.
        if (auto* ps = copy.getComponent<engine::ParticleSystem>()) ps->stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
    } else {
        engine::GameObject& copy = engine::World::current().instantiate(dust.gameObject(), transform().position());
        dustPuffs_.push_back({engine::Ref<engine::GameObject>(&copy), 0, false, copy.activeSelf()});
        // Taken after the push, because growing the list may move its entries.
        puff = &dustPuffs_.back();
    }
    if (auto* ps = puff->object->getComponent<engine::ParticleSystem>()) ps->play();
    puff->shown = true;
    puff->until = now + kDustPuffSeconds;
}

void MovementCar::putAwayDustPuffs() {
    if (dustPuffs_.empty()) return;
    const double now = engine::Time::time();
    for (DustPuff& p : dustPuffs_) {
        engine::GameObject* copy = p.object.get();
        // The tiny margin absorbs rounding in the times, so a puff due at this very moment is not
        // kept for another frame.
        if (!copy || !p.shown || now + 1e-9 < p.until) continue;
        // Frees the copy for showDustPuff to use again.
        p.shown = false;
        if (auto* ps = copy->getComponent<engine::ParticleSystem>()) ps->stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
        copy->setActive(false);
    }
}

void MovementCar::changeCharactersPosition() {
    Achieve* achieve = Achieve::GetInstance();
    AnimatorCharacteres* riders = animatorCharacteres.get();
    if (facesFront()) {
        if (riders) riders->endJump("Front");
        currentPosition = CD_FRONT;
        achieve->deactiveState("reverse");
        // wheelsRotationAndPosition multiplies the wheels' roll by this sign, so they turn the
        // other way when the cart faces back.
        directionRotationWheels = 1;
    } else {
        if (riders) riders->endJump("Back");
        currentPosition = CD_BACK;
        achieve->activeState("reverse");
        directionRotationWheels = -1;
    }
    achieve->deactiveState("jumping");
    // The spin in half-turns; a half-turn counts from 130 degrees on.
    float halfTurns = std::floor(currentRotationCarY / 180);
    // A spin of 320 is one half-turn with 140 left over, so it counts as two and gives 360; a spin
    // of 300 leaves 120 and gives 180.
    if (std::fmod(currentRotationCarY, 180.0f) > 130) halfTurns += 1;
    achieve->setCounterValue("degrees", halfTurns * 180);
}

void MovementCar::checkInvencibilityAndSpeed() {
    const float a = currentAngleY;
    const float spun = currentRotationCarY;
    bool good = false;
    // The yaw picks the kind of landing, and the spin then decides whether a straight one is good:
    // under 40 or over 160 passes, so a cart that lands straight after 100 degrees is still judged
    // bad.
    if (a < 40 || a > 300 || (a > 130 && a < 210)) {
        // Straight, facing front or back.
        good = spun < 40 || spun > 160;
        combo(good ? ComboEnum::CE_CAR_LAND_GOOD : ComboEnum::CE_CAR_LAND_BAD);
        if (!good) cue(RideCues::Cue::BadLanding);
        if (spun > 320) startInvencibilityPowerSpeed(DataGame::PT_TURBO_INVENCIBILITY_TURNCAR);
    } else if ((a > 60 && a < 90) || (a > 220 && a < 290)) {
        // Sideways: a rider falls out, or the cart stalls.
        if (!touchRope) {
            // Comes before animationOutCar, which reads characterOutCar to choose between losing a
            // rider and stalling.
            if (auto* riders = animatorCharacteres.get()) riders->removeCharacterInCar();
            playFX(TS_BADJUMP_POSITION);
            if (auto* hud = uiVariables.get()) hud->showMishap(UIGameVariables::Mishap::BadLanding);
            collisionObstacles = true;
            cue(RideCues::Cue::SidewaysLanding);
            animationOutCar();
            invoke("acelerateCar", 1);
        } else {
            // On the rope a sideways landing costs no rider and no stall, just the cue and the bad
            // combo.
            cue(RideCues::Cue::BadLanding);
        }
        combo(ComboEnum::CE_CAR_LAND_BAD);
    } else {
        // The yaws left over lie between the bands above, such as 50 or 215, and there only a cart
        // on the rope lands well.
        good = carInRope;
        combo(carInRope ? ComboEnum::CE_CAR_LAND_GOOD : ComboEnum::CE_CAR_LAND_BAD);
        if (!carInRope) cue(RideCues::Cue::BadLanding);
    }
    PlayAchievements::of().landed(good, ridesBackwards(), spun, runMetres(), engine::Time::time());

    Achieve* achieve = Achieve::GetInstance();
    achieve->incrementCounter("turns", std::floor(spun / 360));
    // A last turn counts from 320 degrees on: 700 is one full turn with 340 left over, so two are
    // counted, while 660 leaves 300 and counts one.
    if (std::fmod(spun, 360.0f) > 320) achieve->incrementCounter("turns", 1);
    // The next jump's spin starts from nothing; left standing, it would add to this one.
    currentRotationCarY = 0;
}
