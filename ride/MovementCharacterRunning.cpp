/*
 * Moves a runner along x over uneven ground and lets it hop. Each fixed step casts a ray at the
 * ground, tilts the runner to the slope and advances it; a trigger contact only raises isJump,
 * which the same step then turns into a hop. While isFloor is false the Hop coroutine owns the
 * position, and it hands it back on landing. Becoming visible or invisible switches the noises,
 * and becoming visible also opens the hint.
 */
#include "ride/MovementCharacterRunning.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/data/Json.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/TutorialData.h"
#include "ride/UITutorial.h"
#include "ride/DataGame.h"
#include "services/SSoundManager.h"

MovementCharacterRunning::MovementCharacterRunning() {
    // start() schedules playAngrySound by this name, so the two strings have to stay equal.
    expose("hidePlayerRunning", &MovementCharacterRunning::hidePlayerRunning);
    expose("playAngrySound", &MovementCharacterRunning::playAngrySound);
}

// At a minSpeed of 40 the key carrier runs at 30.
float MovementCharacterRunning::keySpeed() {
    DataGame* data = DataGame::GetInstance();
    return (data ? data->minSpeed() : 0) - kKeySlower;
}

void MovementCharacterRunning::start() {
    hit = engine::RaycastHit{};
    animator = getComponentInChildren<engine::Animator>(true);
    if (player != PR_KEY) return;
    velocityCharacter = keySpeed();
    engine::log::info("PR_KEY velocityCharacter = {}", velocityCharacter);
    invokeRepeating("playAngrySound", kNoisePeriod, kNoisePeriod);
}

void MovementCharacterRunning::playAngrySound() {
    // A hidden carrier is off screen whether or not the screen said so.
    if (!playSounds || !gameObject().activeInHierarchy()) return;
    const int index = engine::World::current().random().range(0, static_cast<int>(nameAngryAlien.size()));
    if (SSoundManager* sound = SSoundManager::GetInstance()) sound->playSoundFX(nameAngryAlien[static_cast<std::size_t>(index)]);
}

void MovementCharacterRunning::startRunning(engine::Vector3 car) {
    // The height of the cart is only a first guess: isStarting makes the next ground hit set the
    // right one, whatever the distance.
    isStarting = true;
    isFloor = true;
    transform().setPosition(engine::Vector3(car.x + offsetCreation, car.y, car.z));
}

void MovementCharacterRunning::fixedUpdate() {
    // Read again each step, because the speed of the key carrier is tied to the game's current
    // minSpeed.
    if (player == PR_KEY) velocityCharacter = keySpeed();
    followGround(engine::Time::deltaTime());
    if (isJump) startHop();
}

void MovementCharacterRunning::followGround(float dt) {
    engine::Transform& t = transform();
    const engine::Vector3 up = t.up();
    auto found = engine::Physics::get().raycast(t.position() + up * kRayLift, -up, kRayLength);
    if (!found) return;  // no ground: it waits where it is
    hit = *found;
    // The extra rotation carries the runner's up onto the ground normal. At a step of 0.02 s the
    // Lerp below covers 0.6 of the way, which smooths the edges between slopes.
    const engine::Quaternion level = engine::Quaternion::FromToRotation(up, hit.normal) * t.rotation();
    t.setRotation(engine::Quaternion::Lerp(t.rotation(), level, dt * kSlopeTurnRate));
    engine::Vector3 p = t.position();
    // The ray starts 0.5 above the runner, so on flat ground a runner standing at height 1
    // measures 1.5, which is over kStandHeight, and is set to ground + 1 again. In a hop isFloor
    // is false and the height is left to the coroutine.
    if (isStarting) {
        isStarting = false;
        p.y = hit.point.y + kStandHeight;
    } else if (hit.distance > kStandHeight && isFloor) {
        p.y = hit.point.y + kStandHeight;
    }
    if (isFloor) p.x += velocityCharacter * dt;
    t.setPosition(p);
}

void MovementCharacterRunning::startHop() {
    isJump = false;
    isFloor = false;
    if (animator) animator->setBool("Jump", true);
    engine::Transform& t = transform();
    const engine::Vector3 from = t.position();
    // Cast from the runner's own height, 20 ahead. If it finds no ground, the landing height is 0.
    auto ahead = engine::Physics::get().raycast(engine::Vector3(from.x + kHopAhead, from.y, from.z), -t.up(), kRayLength);
    // It lands standing, as it runs, so that the ground ray keeps it on the ground.
    const float landing = ahead ? ahead->point.y + kStandHeight : 0.0f;
    startCoroutine(Hop(engine::Vector3(from.x + kHopAhead, landing, from.z), kHopTime));
}

engine::Coroutine MovementCharacterRunning::Hop(engine::Vector3 dest, float time) {
    if (hopping) co_return;
    hopping = true;
    const engine::Vector3 from = transform().position();
    float t = 0;
    // The arc is 0 high at both ends and hopHeight high at t = 0.5. The last position drawn is the
    // last one with t <= 1: at frames of 0.02 s that is t = 0.978, about 19.6 of the 20 units, and
    // followGround() carries on from there.
    while (t <= 1) {
        const float height = std::sin(t * std::numbers::pi_v<float>) * hopHeight;
        transform().setPosition(from + (dest - from) * std::clamp(t, 0.0f, 1.0f) + engine::Vector3::up() * height);
        co_await engine::NextFrame{};
        t += engine::Time::deltaTime() / time;
    }
    isFloor = true;
    hopping = false;
    if (animator) animator->setBool("Jump", false);
}

void MovementCharacterRunning::onTriggerEnter(engine::Collider& other) {
    if (player == PR_KEY || !animator) return;
    const engine::GameObject& object = other.gameObject();
    // Several contacts before the next fixed step still make one hop.
    if (object.compareTag("obstacle") || object.compareTag("ramps") || object.compareTag("endRamps")) isJump = true;
}

void MovementCharacterRunning::hidePlayerRunning() {
    // A hop cut short by the hiding would leave hopping true, and Hop() would then refuse each
    // later one.
    isFloor = true;
    hopping = false;
    if (animator) {
        animator->setBool("Jump", false);
        if (player == PR_KEY) animator->setBool("Cry", false);
    }
    gameObject().setActive(false);
}

void MovementCharacterRunning::onBecameVisible() {
    playSounds = true;
    openHint();
}

void MovementCharacterRunning::onBecameInvisible() { playSounds = false; }

void MovementCharacterRunning::openHint() {
    const TutorialData::TutorialFlag flag = player == PR_KEY ? TutorialData::LLAVE : TutorialData::PERSONAJE;
    SGamePackageSaveNew& save = *SGamePackageSaveNew::GetInstance();
    if (save.tutorialState & flag) return;
    // Marked before the panel is looked up, so the hint counts as shown even when there is no
    // panel.
    save.tutorialState |= flag;
    if (UITutorial* tutorial = UITutorial::instance()) {
        tutorial->Open(flag);
    } else {
        engine::log::error("MovementCharacterRunning: no tutorial panel for hint {}", static_cast<int>(flag));
    }
}

namespace {
struct RunnerValues {
    float velocityCharacter = 0;
    float offsetCreation = 0;
    float hopHeight = 0;
    template <class V> void fields(V& v) {
        v("velocityCharacter", velocityCharacter);
        v("offsetCreation", offsetCreation);
        v("hopHeight", hopHeight);
    }
};
struct RunnerEntries {
    RunnerValues wado, tuli, key;
    template <class V> void fields(V& v) {
        v("wado", wado);
        v("tuli", tuli);
        v("key", key);
    }
};
struct RunnerSection {
    RunnerEntries MovementCharacterRunning;
    template <class V> void fields(V& v) { v("MovementCharacterRunning", MovementCharacterRunning); }
};
}  // namespace

bool MovementCharacterRunning::loadValues(const std::string& jsonText) {
    // The present values fill all three entries first, so a field that the text leaves out keeps
    // its value. Nothing reaches the members until the overlay has succeeded.
    const RunnerValues mine{velocityCharacter, offsetCreation, hopHeight};
    RunnerSection section{{mine, mine, mine}};
    if (!engine::json::overlay(section, jsonText, "riders values")) return false;
    const RunnerEntries& e = section.MovementCharacterRunning;
    // A player that is neither PR_WADO nor PR_TULI takes the "key" entry. For PR_KEY itself,
    // fixedUpdate() soon replaces the loaded speed.
    const RunnerValues& v = player == PR_WADO ? e.wado : player == PR_TULI ? e.tuli : e.key;
    velocityCharacter = v.velocityCharacter;
    offsetCreation = v.offsetCreation;
    hopHeight = v.hopHeight;
    return true;
}
