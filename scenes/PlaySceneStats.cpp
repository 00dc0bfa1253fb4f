#include "scenes/PlaySceneStats.h"

#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "riders/ComboManager.h"

namespace {
constexpr const char* kFigureNames[PlaySceneStats::kFigureCount] = {
    "jumps",           "goodCombos",     "badCombos",      "crashes",         "stalls",
    "ropesGround",     "puddlesCrossed", "obstaclesSmashed", "ridersBoarded", "ridersLost",
    "keysCaught",      "powerUps.turbo", "powerUps.slowMotion", "powerUps.magnet", "turnTurbos",
    "groundRayMisses",
};
}  // namespace

PlaySceneStats* PlaySceneStats::instance() {
    return engine::World::hasCurrent() ? engine::World::current().instance<PlaySceneStats>() : nullptr;
}

const char* PlaySceneStats::figureName(Figure figure) {
    return figure >= 0 && figure < kFigureCount ? kFigureNames[figure] : "unknown";
}

void PlaySceneStats::awake() { gameObject().world().registerInstance(*this); }

void PlaySceneStats::start() {
    if (ComboManager::instance()) {
        canSee(GoodCombos);
        canSee(BadCombos);
    }
}

void PlaySceneStats::report(Figure figure, int n) {
    if (figure < 0 || figure >= kFigureCount) return;
    canSee(figure);
    add(figure, n);
}

std::vector<std::string> PlaySceneStats::notMeasured() const {
    std::vector<std::string> out;
    for (int f = 0; f < kFigureCount; ++f)
        if (!measured_[static_cast<std::size_t>(f)]) out.emplace_back(kFigureNames[f]);
    return out;
}

void PlaySceneStats::lateUpdate() {
    ++frames_;
    observeCombos();
}

// The judge empties its list of tricks only when it pays a good combo, and marks the combo
// finished on every judgement; a finished mark that comes without the list emptying is a
// bad combo. Each jump with something to judge prints its caption first, which clears the
// mark again, so one judgement per jump is seen.
void PlaySceneStats::observeCombos() {
    ComboManager* judge = ComboManager::instance();
    if (!judge) return;
    const std::size_t size = judge->comboPlayingList.size();
    const bool finished = judge->isFirstTextShowing;
    if (comboListSize_ > 0 && size == 0)
        add(GoodCombos);
    else if (!comboFinished_ && finished)
        add(BadCombos);
    comboListSize_ = size;
    comboFinished_ = finished;
}
