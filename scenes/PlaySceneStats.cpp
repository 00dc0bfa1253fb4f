#include "scenes/PlaySceneStats.h"

#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "riders/ComboManager.h"
#include "run/DataGame.h"
#include "run/MovementAliens.h"
#include "run/recollectNuts.h"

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

namespace {
constexpr float kNotInForce = -2;
// The power-ups counted when they come into force, and their figures.
constexpr struct {
    DataGame::powerUpType type;
    PlaySceneStats::Figure figure;
} kPowerUps[] = {
    {DataGame::PT_TURBO_INVENCIBILITY, PlaySceneStats::TurboTaken},
    {DataGame::PT_BULLET_TIME, PlaySceneStats::SlowMotionTaken},
    {DataGame::PT_MAGNETISM, PlaySceneStats::MagnetTaken},
    {DataGame::PT_TURBO_INVENCIBILITY_TURNCAR, PlaySceneStats::TurnTurbos},
};
}  // namespace

void PlaySceneStats::start() {
    engine::World& world = gameObject().world();
    if (ComboManager::instance()) {
        canSee(GoodCombos);
        canSee(BadCombos);
    }
    if (DataGame::instance())
        for (const auto& p : kPowerUps) canSee(p.figure);
    powerUpTimers_.fill(kNotInForce);
    if (world.findObjectOfType<recollectNuts>()) nuts_ = 0;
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
    observePowerUps();
    observeAliens();
    if (nuts_ >= 0)
        if (auto* tally = gameObject().world().findObjectOfType<recollectNuts>()) nuts_ = tally->getCoins();
}

// A kind of power-up is taken when it comes into force, or when it is put in force again
// while it runs (its timer starts afresh).
void PlaySceneStats::observePowerUps() {
    DataGame* data = DataGame::instance();
    if (!data) return;
    for (const auto& p : kPowerUps) {
        float timer = kNotInForce;
        for (const DataGame::PowerUpBase& active : data->activePowerUps)
            if (active.type == p.type) timer = active.timer;
        float& before = powerUpTimers_[static_cast<std::size_t>(p.type)];
        if (timer != kNotInForce && (before == kNotInForce || timer > before)) add(p.figure);
        before = timer;
    }
}

// The aliens stop for good when they have the cart.
void PlaySceneStats::observeAliens() {
    if (caughtFrame_ >= 0) return;
    auto* aliens = gameObject().world().findObjectOfType<MovementAliens>();
    if (!aliens || !aliens->followAliens) return;
    if (aliens->isStop && !aliensStopped_) {
        caughtFrame_ = frames_;
        caughtSeconds_ = engine::Time::time();
    }
    aliensStopped_ = aliens->isStop;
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
