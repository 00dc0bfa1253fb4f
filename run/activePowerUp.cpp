/*
 * Places a pickup on the track and starts its power-up when the player touches it. init chooses a
 * prop ahead according to the pickup's type, moves the pickup there and activates it;
 * onTriggerEnter then leads to sendPowerUp, which reports to the manager. init has to run first,
 * because it stores that manager in parent.
 */
#include "run/activePowerUp.h"

#include <string_view>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "run/ManagerPowerUps.h"

namespace {

// The first prop on the track with that tag whose x is at least `x`, in the order the props
// were first made (the prop pool's order). Props on the track are the active ones.
engine::GameObject* firstPropAhead(std::string_view tag, float x) {
    // The first match need not be the nearest. With props at x 80 and 50 in that order and a limit
    // of 40, the one at 80 is returned.
    for (engine::GameObject* prop : engine::World::current().findAllWithTag(tag))
        if (prop->transform().position().x >= x) return prop;
    return nullptr;
}

}  // namespace

activePowerUp::activePowerUp() { expose("sendPowerUp", &activePowerUp::sendPowerUp); }

// The result is an offset that init adds to the obstacle's own height, not a world height. An
// empty list gives 0, which leaves the pickup at the obstacle's level.
float activePowerUp::pickupHeight(const DataGame::PowerUpBase& powerUp) const {
    const DataGame::FloatArray& heights = powerUp.spawnPosition;
    if (!heights || heights->empty()) {
        engine::log::error("activePowerUp: {} has no pickup heights", DataGame::powerUpTypeName(type));
        return 0;
    }
    engine::Random& random = engine::World::current().random();
    // A fixed position takes one listed height as it is; otherwise the first two entries bound a
    // continuous range. With heights 2, 5 and 9, the fixed case gives 2, 5 or 9, and the other a
    // value between 2 and 5.
    if (powerUp.isFixedPosition)
        return (*heights)[static_cast<std::size_t>(random.range(0, static_cast<int>(heights->size())))];
    if (heights->size() < 2) {
        engine::log::error("activePowerUp: {} needs two pickup heights for a random one",
                           DataGame::powerUpTypeName(type));
        return (*heights)[0];
    }
    return random.range((*heights)[0], (*heights)[1]);
}

// Returns false when the type has no placement here or no matching prop lies ahead. The pickup is
// then neither moved nor activated, although parent has already been set.
bool activePowerUp::init(ManagerPowerUps& parentObj, const DataGame::PowerUpBase& powerUp, engine::Vector3 newPosition) {
    parent = parentObj;
    engine::Vector3 place;
    switch (type) {
        case DataGame::PT_TURBO_INVENCIBILITY:
        case DataGame::PT_MAGNETISM: {
            engine::GameObject* obstacle = firstPropAhead("obstacle", newPosition.x);
            if (!obstacle) return false;
            // The pickup takes the obstacle's place.
            place = obstacle->transform().position();
            // Once inactive, the obstacle no longer counts as a prop on the track, so a later
            // pickup looks past it.
            obstacle->setActive(false);
            place.y += pickupHeight(powerUp);
            break;
        }
        case DataGame::PT_BULLET_TIME: {
            engine::GameObject* ramp = firstPropAhead("ramps", newPosition.x);
            if (!ramp) return false;
            // The ramp stays in place, since the pickup only hangs over it at a constant offset;
            // the heights in powerUp are not used for this type.
            place = ramp->transform().position() + kOverRamp;
            break;
        }
        default: return false;
    }
    transform().setPosition(place);
    gameObject().setActive(true);
    return true;
}

void activePowerUp::sendPowerUp(DataGame::powerUpType powerType) {
    // The pickup disappears even when there is no manager to tell, and the sparkle still plays in
    // that case.
    gameObject().setActive(false);
    if (ManagerPowerUps* manager = parent.get()) {
        manager->startPowerUp(powerType);
    } else {
        engine::log::error("activePowerUp: picked up with no power-up manager");
    }
    if (engine::ParticleSystem* sparkle = ps.get()) {
        sparkle->transform().setPosition(transform().position());
        sparkle->play();
    }
}

void activePowerUp::onTriggerEnter(engine::Collider& other) {
    if (other.gameObject().compareTag("Player")) sendPowerUp(type);
}
