/*
 * Takes a snapshot of the ride for BotPlayer, which picks a frame's touches from it. The tutorial
 * card is read first, then the cart's motion and state, and last the props and pickups ahead,
 * measured from the cart position already stored in the view. Everything is read from live ride
 * objects and nothing is changed in them. Without a running ride the view carries just the time
 * and the card.
 */
#include "app/BotView.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "ride/DataGame.h"
#include "ride/MovementCar.h"
#include "ride/Objects.h"
#include "ride/PropPlacer.h"
#include "ride/PropPlacerPool.h"
#include "ride/TerrainDisplayer.h"
#include "ride/UITutorial.h"
#include "scenes/PlaySceneStats.h"

namespace {

// The nearest distance ahead along x to a placed prop of each kind that can still be met.
void lookAhead(const PlaySceneStats& stats, BotView& v) {
    TerrainDisplayer* track = stats.track();
    const PropPool* pool = track && track->propPlacer ? track->propPlacer->pool.get() : nullptr;
    if (!pool) return;
    const float x = v.cartPosition.x;
    for (const PropPool::Entry& e : pool->Entries) {
        const engine::GameObject* prop = e.Prop.get();
        if (!e.IsSpawned || !prop || !prop->activeInHierarchy()) continue;
        const float ahead = prop->transform().position().x - x;
        // Props level with the cart or behind it drop out, so a distance stored here is positive,
        // as BotPlayer's "ahead > 0" tests need.
        if (ahead <= 0) continue;
        if (prop->compareTag("obstacle")) {
            const auto* o = prop->getComponent<Objects>();
            // An obstacle whose detectObject is set no longer counts; one without an Objects
            // component still does.
            if (!o || !o->detectObject) v.obstacleAhead = std::min(v.obstacleAhead, ahead);
        } else if (prop->compareTag("ramps")) {
            v.rampAhead = std::min(v.rampAhead, ahead);
        } else if (prop->name() == PropPlacer::kMudName) {
            v.mudAhead = std::min(v.mudAhead, ahead);
        }
    }
}

// The nearest power-up pickup ahead and how high it hangs over the ground under the cart.
void lookForPickups(const MovementCar& car, BotView& v) {
    DataGame* data = DataGame::instance();
    if (!data) return;
    const float groundY = car.getHitCar().y;
    for (const auto& entry : data->PowerUpsTypes) {
        const engine::GameObject* pickup = entry ? entry->pickup() : nullptr;
        if (!pickup || !pickup->activeInHierarchy()) continue;
        const engine::Vector3 at = pickup->transform().position();
        const float ahead = at.x - v.cartPosition.x;
        // Distance and height change together, so both describe the same pickup: with one 12 ahead
        // and then one 7 ahead, the second replaces both values.
        if (ahead > 0 && ahead < v.pickupAhead) {
            v.pickupAhead = ahead;
            v.pickupHeight = at.y - groundY;
        }
    }
}

}  // namespace

BotView BotView::observe(engine::World& world) {
    BotView v;
    v.time = static_cast<float>(world.timeState().time);
    v.deltaTime = world.timeState().deltaTime;
    // Read before the ride check below, because BotPlayer answers a card before it looks at
    // riding.
    if (const UITutorial* card = UITutorial::instance(); card && card->isShowing()) {
        v.hintShown = true;
        v.hintReadable = card->isReadable();
        v.hintReadFor = card->readableFor();
    }
    PlaySceneStats* stats = PlaySceneStats::instance();
    MovementCar* car = stats ? stats->car() : nullptr;
    if (!car || car->isGameOver) return v;

    v.riding = true;
    v.cartPosition = car->transform().position();
    if (auto* body = car->rigidBody.get()) v.cartVelocity = body->velocity();
    // The same ground ray as the cart's, cast once a frame by the ride's stats.
    v.groundDistance = stats->groundDistance() >= 0 ? stats->groundDistance() : kNone;
    v.distanceFloor = car->distanceFloor;
    // The sign is flipped because timeToLand wants a positive downward pull: a gravity y of -9.81
    // becomes 9.81.
    if (auto* physics = world.system<engine::Physics>()) v.gravity = -physics->gravity().y;
    if (DataGame* data = DataGame::instance()) v.spinRate = data->rotationCar();
    v.rising = car->Ascendent;
    v.spinning = car->rotationCarX;
    v.heading = car->currentAngleY;
    v.spun = car->currentRotationCarY;
    v.canJump = car->canJump;
    v.stalled = car->collisionObstacles;
    v.inMud = car->decelerateObstacle;
    v.onRope = car->carInRope;
    // Both searches measure from v.cartPosition, so they must follow its assignment.
    lookAhead(*stats, v);
    lookForPickups(*car, v);
    return v;
}
