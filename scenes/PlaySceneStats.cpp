#include "scenes/PlaySceneStats.h"

#include "engine/physics/Physics.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "progress/SGamePackageSaveNew.h"
#include "ride/ComboManager.h"
#include "ride/DataGame.h"
#include "ride/MovementAliens.h"
#include "ride/MovementCar.h"
#include "ride/Objects.h"
#include "ride/PropPlacer.h"
#include "ride/PropPlacerPool.h"
#include "ride/TerrainDisplayer.h"
#include "ride/recollectNuts.h"

namespace {
constexpr const char* kFigureNames[PlaySceneStats::kFigureCount] = {
    "jumps",           "goodCombos",     "badCombos",      "crashes",         "stalls",
    "ropesGround",     "puddlesCrossed", "obstaclesSmashed", "ridersBoarded", "ridersLost",
    "keysCaught",      "powerUps.turbo", "powerUps.slowMotion", "powerUps.magnet", "turnTurbos",
    "groundRayMisses", "framesUnderGround",
};

constexpr const char* kPropKindNames[PlaySceneStats::kPropKindCount] = {
    "ramps", "endRamps", "ropes", "mud", "obstacles", "posts", "nuts", "turbo", "slowMotion", "magnet",
};
// The pickups on the track, in the order of the stats' pickup kinds.
constexpr DataGame::powerUpType kPickups[] = {DataGame::PT_TURBO_INVENCIBILITY, DataGame::PT_BULLET_TIME,
                                              DataGame::PT_MAGNETISM};

constexpr float kNotInForce = -2;
constexpr float kSeamNudge = 0.001f;
// How far above the cart the look for the ground's surface starts: higher than any hill
// stands over the cart's own place on the track.
constexpr float kAboveEverything = 1000;
// How deep the cart's ray origin may sit under the surface before it counts as under the
// ground: the pull onto the ground and a hard landing press it in a little.
constexpr float kUnderTolerance = 0.25f;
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

PlaySceneStats* PlaySceneStats::instance() {
    return engine::World::hasCurrent() ? engine::World::current().instance<PlaySceneStats>() : nullptr;
}

const char* PlaySceneStats::figureName(Figure figure) {
    return figure >= 0 && figure < kFigureCount ? kFigureNames[figure] : "unknown";
}

const char* PlaySceneStats::propKindName(PropKind kind) {
    return kind >= 0 && kind < kPropKindCount ? kPropKindNames[kind] : "unknown";
}

void PlaySceneStats::awake() { gameObject().world().registerInstance(*this); }

void PlaySceneStats::start() {
    engine::World& world = gameObject().world();
    if (ComboManager::instance()) {
        canSee(GoodCombos);
        canSee(BadCombos);
    }
    if (DataGame::instance())
        for (const auto& p : kPowerUps) canSee(p.figure);
    powerUpTimers_.fill(kNotInForce);
    if (auto* tally = world.findObjectOfType<recollectNuts>()) {
        tally_ = tally;
        nuts_ = 0;
    }
    if (auto* aliens = world.findObjectOfType<MovementAliens>()) aliens_ = aliens;
    if (auto* track = world.findObjectOfType<TerrainDisplayer>()) track_ = track;
    if (const int terrain = world.nameToLayer("terrain"); terrain >= 0) terrainMask_ = 1u << terrain;
    car_ = world.findObjectOfType<MovementCar>();
    if (MovementCar* car = car_.get()) {
        for (Figure f : {Jumps, Crashes, Stalls, RopesGround, PuddlesCrossed, ObstaclesSmashed, RidersBoarded,
                         RidersLost, KeysCaught, GroundRayMisses, FramesUnderGround})
            canSee(f);
        cart_.keys = SGamePackageSaveNew::GetInstance()->keys;
        distance_ = 0;
        castGroundRay(*car);
    }
}

MovementCar* PlaySceneStats::car() const { return car_.get(); }

TerrainDisplayer* PlaySceneStats::track() const { return static_cast<TerrainDisplayer*>(track_.get()); }

void PlaySceneStats::report(Figure figure, int n) {
    if (figure < 0 || figure >= kFigureCount) return;
    canSee(figure);
    reported_[static_cast<std::size_t>(figure)] = true;
    counts_[static_cast<std::size_t>(figure)] += n;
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
    if (MovementCar* car = car_.get()) observeCart(*car);
    observeAliens();
    if (auto* tally = static_cast<recollectNuts*>(tally_.get())) nuts_ = tally->getCoins();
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

// What the cart's own ground ray met this frame, taken from the cart. Over nothing, and in a
// frame in which the cart did not look, the ray is cast here: a ray that runs exactly along
// the edge two ground triangles share can slip between them, and the same ray a millimetre
// along the track tells that from nothing below.
void PlaySceneStats::readGroundRay(MovementCar& car) {
    if (car.groundFrame() == engine::Time::frameCount() && car.groundRayMet()) {
        groundDistance_ = car.hit.distance;
        groundObject_.reset(car.hit.gameObject());
        return;
    }
    castGroundRay(car);
}

// The cart's ground ray cast here: from its ray origin along its down direction, trigger
// volumes included.
void PlaySceneStats::castGroundRay(MovementCar& car) {
    engine::Transform* origin = car.centerMass.get();
    const engine::Vector3 from = origin ? origin->position() : car.transform().position();
    const engine::Vector3 down = -car.transform().up();
    engine::Physics& physics = engine::Physics::get();
    auto cast = [&](engine::Vector3 at) {
        return physics.raycast(at, down, engine::Physics::kInfinity, engine::Physics::kDefaultRaycastLayers,
                               engine::QueryTriggers::Collide);
    };
    auto hit = cast(from);
    if (!hit) hit = cast(from + engine::Vector3(kSeamNudge, 0, 0));
    groundDistance_ = hit ? hit->distance : -1;
    groundObject_.reset(hit ? hit->gameObject() : nullptr);
}

// The ground's surface straight above or below the cart's ray origin, found from high above
// on the ground's own layer (so that no prop or trigger stands in for it): the cart is under
// the ground when its ray origin lies below that surface.
bool PlaySceneStats::underGround(const MovementCar& car) const {
    const engine::Transform* origin = car.centerMass.get();
    const engine::Vector3 at = origin ? origin->position() : car.transform().position();
    if (terrainMask_ == 0) return false;
    // The cart looks for the same surface every frame to set itself back on it.
    if (car.groundFrame() == engine::Time::frameCount() && car.groundSurfaceFound())
        return at.y < car.groundSurfaceY() - kUnderTolerance;
    engine::Physics& physics = engine::Physics::get();
    auto cast = [&](engine::Vector3 from) {
        return physics.raycast(from, {0, -1, 0}, engine::Physics::kInfinity, terrainMask_,
                               engine::QueryTriggers::Ignore);
    };
    const engine::Vector3 high{at.x, at.y + kAboveEverything, at.z};
    auto surface = cast(high);
    if (!surface) surface = cast(high + engine::Vector3(kSeamNudge, 0, 0));
    return surface && at.y < surface->point.y - kUnderTolerance;
}

void PlaySceneStats::meet(PropKind kind, const engine::GameObject* what) {
    auto k = static_cast<std::size_t>(kind);
    if (what && what == lastMet_[k]) return;
    lastMet_[k] = what;
    ++propsMet_[k];
}

// What the cart met since the last frame: what its ground ray lands on (ramps, their launch
// edges, ropes and so the posts that hold them), what it touches (mud, obstacles), and the
// nuts and pickups that were taken off the track.
void PlaySceneStats::observeMeetings(MovementCar& car) {
    if (const engine::GameObject* below = groundObject_.get()) {
        if (below->compareTag("ramps")) {
            // The deck is a part of the ramp's model; the ramp is the prop it belongs to.
            const engine::Transform* root = &below->transform();
            for (const engine::Transform* up = root->parent(); up; up = up->parent())
                if (up->gameObject().compareTag("ramps")) root = up;
            meet(Ramps, &root->gameObject());
        } else if (below->compareTag("endRamps")) {
            meet(EndRamps, below);
        } else if (below->compareTag("rope")) {
            const engine::Transform* rope = &below->transform();
            if (below->name() != PropPlacer::kRopeName && rope->parent()) rope = rope->parent();
            meet(Ropes, &rope->gameObject());
            if (const engine::Transform* post = rope->parent()) meet(Posts, &post->gameObject());
        }
    }
    if (car.decelerateObstacle && !cart_.inMud) meet(Mud, nullptr);
    const Objects* obstacle = car.objToDestroy.get();
    if (obstacle && obstacle->detectObject && (obstacle != cart_.obstacle || !cart_.obstacleSmashed))
        meet(Obstacles, nullptr);

    if (TerrainDisplayer* displayer = track(); displayer && displayer->propPlacer && displayer->propPlacer->pool) {
        const auto& entries = displayer->propPlacer->pool->Entries;
        if (propOut_.size() > entries.size()) propOut_.clear();  // the pool was emptied
        propOut_.resize(entries.size(), 0);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const engine::GameObject* prop = entries[i].Prop.get();
            const bool out = prop && prop->activeSelf();
            if (propOut_[i] && !out && entries[i].IsSpawned && entries[i].PropType == PropPool::kNutName)
                meet(Nuts, nullptr);
            propOut_[i] = out;
        }
    }
    if (DataGame* data = DataGame::instance()) {
        for (std::size_t i = 0; i < std::size(kPickups); ++i) {
            auto entry = data->getPowerUp(kPickups[i]);
            const engine::GameObject* pickup = entry ? entry->pickup() : nullptr;
            const bool out = pickup && pickup->activeSelf();
            if (pickupOut_[i] && !out) meet(static_cast<PropKind>(TurboPickups + static_cast<int>(i)), nullptr);
            pickupOut_[i] = out;
        }
    }
}

// What the cart's flags show: a jump starts when it rises, a stall when it stops after a
// crash, a grind when it gets on a rope, a puddle is crossed when it gets out of the mud;
// riders board and fall out as the count aboard changes; a key is caught when the save
// record holds one more. An obstacle the cart touched is smashed or crashed into by whether
// smashing was on.
void PlaySceneStats::observeCart(MovementCar& car) {
    readGroundRay(car);
    if (groundDistance_ < 0 && !car.isGameOver) add(GroundRayMisses);
    if (!car.isGameOver && underGround(car)) add(FramesUnderGround);
    observeMeetings(car);
    if (car.Ascendent && !cart_.rising) add(Jumps);
    if (car.touchObjects && !cart_.stalled) add(Stalls);
    if (car.carInRope && !cart_.grinding) add(RopesGround);
    if (!car.decelerateObstacle && cart_.inMud) add(PuddlesCrossed);
    if (car.numCharactersInCar > cart_.riders) add(RidersBoarded, car.numCharactersInCar - cart_.riders);
    if (car.numCharactersInCar < cart_.riders) add(RidersLost, cart_.riders - car.numCharactersInCar);
    const int keys = SGamePackageSaveNew::GetInstance()->keys;
    if (keys > cart_.keys) add(KeysCaught, keys - cart_.keys);
    const Objects* obstacle = car.objToDestroy.get();
    const bool smashed = obstacle && obstacle->detectObject;
    if (smashed && (obstacle != cart_.obstacle || !cart_.obstacleSmashed)) add(car.breakObstacles ? ObstaclesSmashed : Crashes);
    cart_ = {car.Ascendent, car.touchObjects, car.carInRope, car.decelerateObstacle, car.numCharactersInCar, keys,
             obstacle, smashed};
    if (engine::Transform* body = car.carTransForm.get())
        distance_ = car.lastDistance + static_cast<int>(body->position().x);
    if (car.isGameOver && caughtFrame_ < 0) {
        caughtFrame_ = frames_;
        caughtSeconds_ = engine::Time::time();
    }
}

// The aliens stop for good when they have the cart.
void PlaySceneStats::observeAliens() {
    if (caughtFrame_ >= 0) return;
    auto* aliens = static_cast<MovementAliens*>(aliens_.get());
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
