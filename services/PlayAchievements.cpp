/*
 * Turns the ride's events into achievement reports, using the state of one run held in run_.
 * takeOff() opens a jump, pose() marks it and landed() closes it, judges it and adds it to the
 * list of good landings that endsWith() compares with the jump sequences. travelled() keeps its
 * own distance totals alongside. Replacing run_ when the play scene loads resets all of this
 * together.
 */
#include "services/PlayAchievements.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/scene/World.h"
#include "services/AchievementManager.h"

namespace {
void report(AchievementList id) { AchievementManager::report(id); }
// The length of the longest pattern in landed(). The history is cut to this size, so a longer
// pattern could not match without raising it.
constexpr std::size_t kLongestSequence = 6;
}  // namespace

PlayAchievements& PlayAchievements::of() {
    engine::World& world = engine::World::current();
    PlayAchievements& s = world.service<PlayAchievements>();
    // The service outlives single runs, so the flag keeps repeated calls from adding further
    // listeners that would each restart the run.
    if (!s.listening_) {
        s.listening_ = true;
        world.sceneLoaded.add([&s](const std::string& scene) {
            if (scene == kPlayScene) s.startRun();
        });
    }
    return s;
}

void PlayAchievements::startRun() { run_ = Run{}; }

int PlayAchievements::halfTurnsOf(float degrees) {
    // The bands the combo table uses for its turn names.
    constexpr std::array<float, 4> kUpTo = {160, 340, 520, 700};
    // Counts the limits passed, each one strictly: 160 degrees gives 0, 170 gives 1, 350 gives 2,
    // 530 gives 3 and anything above 700 gives 4.
    int half = 0;
    for (float limit : kUpTo)
        if (degrees > limit) ++half;
    return half;
}

void PlayAchievements::takeOff(bool backward, float metres, float time) {
    run_.inAir = true;
    run_.current = Jump{backward, false, 0};
    run_.takeOffMetres = metres;
    if (backward) report(JUMP_BACKWARD);
    // After a good landing at 12.0 s, a take-off at 12.8 s counts and one at 13.5 s does not.
    // lastGoodLanding starts far in the past, so a run's first jump cannot count.
    if (time - run_.lastGoodLanding <= kDoubleJumpSeconds) report(DOBLE_JUMP);
}

void PlayAchievements::pose(bool backward, bool allRidersAboard, int pose) {
    run_.current.posed = true;
    report(STRIKE_POSE);
    if (backward) report(STRIKE_POSE_BACKWARD);
    // A pose outside 0 to 3 still marks the jump as posed, but has no bit in the mask.
    if (!allRidersAboard || pose < 0 || pose > 3) return;
    const int before = run_.posesWithEveryone;
    run_.posesWithEveryone |= 1 << pose;
    // The mask reaches 0xF when all four bits are set. With poses 0, 1 and 3 done it is 0xB; pose
    // 2 adds 4 and reports. The check on the earlier value keeps later poses from reporting again
    // in this run.
    if (run_.posesWithEveryone == 0xF && before != 0xF) report(ALLPOSES_ALLPLAYERS);
}

// Compares the newest landings with the pattern, oldest first. Direction must match exactly, but a
// pattern entry without a pose or with 0 half turns accepts any value there, so a plain backward
// entry also matches a posed, turning jump.
bool PlayAchievements::endsWith(std::initializer_list<Jump> pattern) const {
    if (run_.landed.size() < pattern.size()) return false;
    const std::size_t from = run_.landed.size() - pattern.size();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const Jump& got = run_.landed[from + i];
        const Jump& want = pattern.begin()[i];
        // A pattern's posed jump needs a pose; its half turn is exactly one.
        if (got.backward != want.backward || (want.posed && !got.posed) || (want.halfTurns == 1 && got.halfTurns != 1))
            return false;
    }
    return true;
}

void PlayAchievements::landed(bool good, bool facingBack, float degrees, float metres, float time) {
    // The jump is copied and the current one reset at once, so a pose or direction cannot leak
    // into the next landing, whether this one is good or bad.
    Jump jump = run_.current;
    jump.halfTurns = halfTurnsOf(degrees);
    const bool wasInAir = run_.inAir;
    run_.inAir = false;
    run_.current = Jump{};
    if (!good) {
        // Only the sequence is lost: lastGoodLanding keeps the time of the earlier good landing.
        run_.landed.clear();
        return;
    }
    run_.lastGoodLanding = time;
    // The steps add up: a turn of 400 degrees is 2 half turns and reports both the 180 and the 360
    // entries.
    if (jump.halfTurns >= 1) report(TURN_180);
    if (jump.halfTurns >= 2) {
        report(TURN_360);
        report(TURN_360_X10);
    }
    if (jump.halfTurns >= 3) report(TURN_540);
    if (facingBack) report(RUN_BACKWARDS);
    if (jump.backward && jump.posed) report(JUMP_BACKWARD_POSE);
    // Without a take-off, takeOffMetres is left from an earlier jump and would give a false
    // length.
    if (wasInAir && metres - run_.takeOffMetres >= kLongJumpMetres) report(JUMP_DISTANCE);

    run_.landed.push_back(jump);
    if (run_.landed.size() > kLongestSequence) run_.landed.erase(run_.landed.begin());
    const Jump turn{false, false, 1}, backTurn{true, false, 1};
    const Jump posed{false, true, 0}, backPosed{true, true, 0}, back{true, false, 0};
    if (endsWith({turn, back, back})) report(JUMP_TURN_DOBLEJUMPBACKWARD);
    if (endsWith({posed, posed, posed, posed, turn, backPosed}))
        report(JUMP_POSEX4_TURN180_JUMPBACKWARD_POSEBACKWARD);
    if (endsWith({backPosed, backPosed, backPosed, backPosed, backTurn, posed}))
        report(JUMPBACKWARD_POSEBACKWARDX4_TURN180_JUMP_POSE);
}

void PlayAchievements::travelled(float metres, bool backward, bool bothRidersAboard) {
    // A negative value marks the first report of the run, which sets the starting point and adds
    // no distance.
    if (run_.lastMetres < 0) run_.lastMetres = metres;
    const float step = std::max(metres - run_.lastMetres, 0.0f);
    const float before = run_.lastMetres;
    // Keeps the furthest point, so ground covered again after a drop in metres adds nothing to the
    // totals.
    run_.lastMetres = std::max(run_.lastMetres, metres);
    // True on the one step that passes the mark: going from 498 to 503 crosses 500, and the next
    // step starts above it.
    auto crossed = [](float from, float to, float mark) { return from < mark && to >= mark; };
    if (crossed(before, run_.lastMetres, 500)) report(DISTANCE_500);
    if (crossed(before, run_.lastMetres, 1000)) report(DISTANCE_1000);
    if (backward) {
        if (crossed(run_.backwardMetres, run_.backwardMetres + step, 500)) report(DISTANCE_BACKWARD_500);
        // Adds up over separate stretches; riding forwards in between pauses this total without
        // clearing it.
        run_.backwardMetres += step;
    }
    if (bothRidersAboard) {
        if (crossed(run_.everyoneMetres, run_.everyoneMetres + step, 1000)) report(DISTANCE_WADOTULI_1000);
        run_.everyoneMetres += step;
    }
}

void PlayAchievements::obstacleSmashed() {
    // No count is kept here: each smash is reported to all three entries, including those for 10
    // and 100.
    report(INVENCIBLE_OBSTACLES);
    report(INVENCIBLE_OBSTACLES_X10);
    report(INVENCIBLE_OBSTACLES_X100);
}

void PlayAchievements::photoTaken() {
    report(TAKE_PHOTO);
    report(TAKE_PHOTOX10);
}

void PlayAchievements::ridersOwned(bool wadoBought, bool tuliBought, bool wadoOwned, bool tuliOwned) {
    if (wadoBought) report(GET_WADO);
    if (tuliBought) report(GET_TULI);
    // Needs a purchase in this call, so owning both already reports nothing. The owned flags must
    // include the rider just bought.
    if ((wadoBought || tuliBought) && wadoOwned && tuliOwned) report(GET_WADO_TULI);
}
