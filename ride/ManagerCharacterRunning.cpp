/*
 * Keeps a queue of timed launches for the two extra riders and a separate timer for the key
 * carrier. start reads what is unlocked and fills the queue; update counts both down, launches
 * what is due and takes back a key the cart has left behind. Alongside this, checkPlayerDistance
 * repeats on its own timer and queues a far-off rider again, as relaunchPlayerRunning does on
 * request. The launches themselves need the cart, which has to be set from outside.
 */
#include "ride/ManagerCharacterRunning.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/Json.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "progress/SGamePackageSaveNew.h"
#include "ride/MovementCharacterRunning.h"

ManagerCharacterRunning::ManagerCharacterRunning() {
    // invoke and cancelInvoke look this method up by its text name, so the three spellings must
    // agree.
    expose("checkPlayerDistance", &ManagerCharacterRunning::checkPlayerDistance);
    expose("stopAllPlayersRunning", &ManagerCharacterRunning::stopAllPlayersRunning);
    expose("launchPlayerRunning", &ManagerCharacterRunning::launchPlayerRunning);
    expose("relaunchPlayerRunning", &ManagerCharacterRunning::relaunchPlayerRunning);
}

ManagerCharacterRunning* ManagerCharacterRunning::instance() {
    return engine::World::hasCurrent() ? engine::World::current().instance<ManagerCharacterRunning>() : nullptr;
}

void ManagerCharacterRunning::awake() { engine::World::current().registerInstance(*this); }

void ManagerCharacterRunning::start() {
    SGamePackageSaveNew& save = *SGamePackageSaveNew::GetInstance();
    launcher.clear();
    wadoLauncher.player = PR_WADO;
    tuliLauncher.player = PR_TULI;
    // Both unlock flags must be read before scheduleFirstLaunches, which picks the riders by them.
    isTuliBought = save.runningTuli;
    isWadoBought = save.runningWado;
    scheduleFirstLaunches();
    // A record that has never seen a key, or whose last key took the chance to exactly 0.
    if (save.keyProbability == 0) save.keyProbability = StartProbability;
    currentTimeToIncrease = static_cast<float>(AddTime);
}

// The first rider comes within the first half of the launch window; with both unlocked
// the second follows in the second half.
void ManagerCharacterRunning::scheduleFirstLaunches() {
    engine::Random& random = engine::World::current().random();
    // With the defaults of 10 and 30, the first rider comes after 5 to 15 seconds and a second one
    // after 15 to 30.
    const float early = random.range(minTimeShow * 0.5f, maxTimeShow * 0.5f);
    if (isTuliBought) {
        if (isWadoBought) {
            wadoLauncher.time = early;
            tuliLauncher.time = random.range(maxTimeShow * 0.5f, maxTimeShow);
            launcher.push_back(wadoLauncher);
            launcher.push_back(tuliLauncher);
        } else {
            tuliLauncher.time = early;
            launcher.push_back(tuliLauncher);
        }
    } else if (isWadoBought) {
        wadoLauncher.time = early;
        launcher.push_back(wadoLauncher);
    } else {
        // With no rider unlocked, the repeating distance check is not started either.
        return;
    }
    invoke("checkPlayerDistance", relaunchCharacters);
}

void ManagerCharacterRunning::update() {
    launchDue();
    if (!hasCar()) return;
    if (!isKeyActive) drawKey();
    // Tested anew rather than as an else, because drawKey may just have sent a key out.
    if (isKeyActive) dropKeyLeftBehind();
}

// At most one launch a frame: the entries after a launch wait for the next frame.
void ManagerCharacterRunning::launchDue() {
    const float dt = engine::Time::deltaTime();
    for (auto it = launcher.begin(); it != launcher.end(); ++it) {
        const float left = it->time - dt;
        if (left <= 0) {
            // The player is copied out first because erase destroys the entry and invalidates the
            // iterator, which is also why the loop ends here.
            const playerRunning player = it->player;
            launcher.erase(it);
            launchPlayerRunning(player);
            return;
        }
        it->time = left;
    }
}

void ManagerCharacterRunning::drawKey() {
    // The timer runs only while no key is out, so the wait for the next draw resumes once
    // isKeyActive is cleared.
    currentTimeToIncrease -= engine::Time::deltaTime();
    if (currentTimeToIncrease >= 0) return;
    SGamePackageSaveNew& save = *SGamePackageSaveNew::GetInstance();
    // The chance rises before the draw and the rise stays in the save record whatever the outcome:
    // a record at 75 draws against 80, and after a miss the next draw is against 85.
    save.keyProbability += AddProbability;
    currentTimeToIncrease = static_cast<float>(AddTime);
    if (engine::World::current().random().range(0, 100) >= save.keyProbability) return;
    MovementCharacterRunning* key = runnerOf(keyPlayer.get());
    if (!key) return;
    const engine::Vector3 at = car->transform().position();
    key->gameObject().setActive(true);
    key->startRunning(engine::Vector3(at.x + kKeyAhead, at.y, at.z));
    isKeyActive = true;
}

void ManagerCharacterRunning::dropKeyLeftBehind() {
    MovementCharacterRunning* key = runnerOf(keyPlayer.get());
    if (!key) return;
    const engine::Vector3 keyAt = key->transform().position();
    const engine::Vector3 carAt = car->transform().position();
    // Both conditions must hold: a key still ahead of the cart stays out at any distance, and one
    // just passed stays until it is distanceMax away.
    if (keyAt.x < carAt.x && engine::Vector3::Distance(keyAt, carAt) >= distanceMax) {
        key->hidePlayerRunning();
        isKeyActive = false;
    }
}

void ManagerCharacterRunning::launchPlayerRunning(playerRunning p) {
    engine::GameObject* runner = nullptr;
    if (p == PR_TULI) {
        // The active flag and currentCharacter must be set before checkSecondPlayerActive, which
        // reads them to tell whether two riders are out and which one is the other.
        isTuliActive = true;
        currentCharacter = PR_TULI;
        runner = tuliPlayer.get();
    } else if (p == PR_WADO) {
        isWadoActive = true;
        currentCharacter = PR_WADO;
        runner = wadoPlayer.get();
    } else {
        return;
    }
    MovementCharacterRunning* movement = runnerOf(runner);
    if (!movement || !hasCar()) return;
    const engine::Vector3 from = checkSecondPlayerActive();
    runner->setActive(true);
    movement->startRunning(from);
}

engine::Vector3 ManagerCharacterRunning::checkSecondPlayerActive() {
    if (!hasCar()) return {};
    engine::Vector3 from = car->transform().position();
    if (isWadoActive && isTuliActive) {
        engine::GameObject* other = currentCharacter == PR_TULI ? wadoPlayer.get() : tuliPlayer.get();
        if (other) {
            const float otherX = other->transform().position().x;
            // The gap is added towards larger x, from the other runner if it is near the cart and
            // otherwise from the cart. With the cart at 500, a runner at 560 gives 640, while one
            // at 900 is beyond the reach of 100 and gives 580.
            from.x = (std::fabs(otherX - from.x) <= kSecondRunnerReach ? otherX : from.x) + kSecondRunnerGap;
        }
    }
    return from;
}

void ManagerCharacterRunning::checkPlayerDistance() {
    // Booked again before anything else, so the check keeps repeating even when the cart is not
    // there yet.
    invoke("checkPlayerDistance", relaunchCharacters);
    if (!hasCar()) return;
    if (isWadoBought) resendWhenFar(wadoPlayer.get(), wadoLauncher);
    if (isTuliBought) resendWhenFar(tuliPlayer.get(), tuliLauncher);
}

void ManagerCharacterRunning::resendWhenFar(engine::GameObject* runner, launchPlayer& record) {
    // An inactive runner is skipped here; relaunchPlayerRunning is what queues one that has left
    // the track.
    if (!runner || !runner->activeSelf()) return;
    if (engine::Vector3::Distance(runner->transform().position(), car->transform().position()) < distanceMax) return;
    // The short delay sends the runner through the same queue as other launches. With the defaults
    // it is due 0.1 seconds later, well before the next check at 3 seconds, so it is not queued
    // twice.
    record.time = kResendDelay;
    launcher.push_back(record);
}

void ManagerCharacterRunning::relaunchPlayerRunning(playerRunning player) {
    launchPlayer* record = nullptr;
    if (player == PR_TULI) {
        // Clearing the flag lets the other rider start from the cart's own position, without the
        // gap, while this one waits.
        isTuliActive = false;
        record = &tuliLauncher;
    } else if (player == PR_WADO) {
        isWadoActive = false;
        record = &wadoLauncher;
    } else {
        return;
    }
    record->time = engine::World::current().random().range(minTimeShow, maxTimeShow);
    // The queue holds a copy, so later changes to the launcher record do not alter a pending
    // launch.
    launcher.push_back(*record);
}

void ManagerCharacterRunning::stopAllPlayersRunning() {
    // The check books itself again on each run, so without this cancel it would go on after the
    // stop and could queue riders anew.
    cancelInvoke("checkPlayerDistance");
    launcher.clear();
    for (engine::GameObject* runner : {wadoPlayer.get(), tuliPlayer.get(), keyPlayer.get()}) {
        if (!runner) continue;
        if (MovementCharacterRunning* movement = runnerOf(runner)) {
            movement->hidePlayerRunning();
        } else {
            runner->setActive(false);
        }
    }
}

MovementCharacterRunning* ManagerCharacterRunning::runnerOf(engine::GameObject* object) {
    return object ? object->getComponent<MovementCharacterRunning>() : nullptr;
}

bool ManagerCharacterRunning::hasCar() {
    if (car) return true;
    // hasCar is asked every frame, so the error is logged once and then kept quiet.
    if (!reportedNoCar_) engine::log::error("ManagerCharacterRunning: no cart to send the runners from");
    reportedNoCar_ = true;
    return false;
}

namespace {
struct LaunchValues {
    float minTimeShow = 0;
    float maxTimeShow = 0;
    float distanceMax = 0;
    float relaunchCharacters = 0;
    int StartProbability = 0;
    int AddProbability = 0;
    int AddTime = 0;
    int SubProbability = 0;
    template <class V> void fields(V& v) {
        // These strings are the keys in the riders' values, so renaming one breaks the match with
        // the data.
        v("minTimeShow", minTimeShow);
        v("maxTimeShow", maxTimeShow);
        v("distanceMax", distanceMax);
        v("relaunchCharacters", relaunchCharacters);
        v("StartProbability", StartProbability);
        v("AddProbability", AddProbability);
        v("AddTime", AddTime);
        v("SubProbability", SubProbability);
    }
};
struct LaunchSection {
    LaunchValues ManagerCharacterRunning;
    template <class V> void fields(V& v) { v("ManagerCharacterRunning", ManagerCharacterRunning); }
};
}  // namespace

bool ManagerCharacterRunning::loadValues(const std::string& jsonText) {
    // Filled by position: the order here must match the members of LaunchValues, or values of the
    // same type would be swapped silently.
    LaunchSection section{{minTimeShow, maxTimeShow, distanceMax, relaunchCharacters, StartProbability, AddProbability,
                           AddTime, SubProbability}};
    // The members are written only after the overlay succeeds, so a failed load leaves them all as
    // they were.
    if (!engine::json::overlay(section, jsonText, "riders values")) return false;
    const LaunchValues& v = section.ManagerCharacterRunning;
    minTimeShow = v.minTimeShow;
    maxTimeShow = v.maxTimeShow;
    distanceMax = v.distanceMax;
    relaunchCharacters = v.relaunchCharacters;
    StartProbability = v.StartProbability;
    AddProbability = v.AddProbability;
    // The running countdown is not touched: a new AddTime counts from start() or from the next
    // draw.
    AddTime = v.AddTime;
    SubProbability = v.SubProbability;
    return true;
}
