/*
 * Places a pickup beside a prop of the track and starts its effect when the player touches it.
 * init searches the terrain's prop pool for a spawned prop of the tag that suits the kind, takes
 * its position and remembers the manager; the trigger then leads to sendPowerUp, which needs that
 * manager, so init has to come first.
 */
#include "ride/activePowerUp.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "ride/ManagerPowerUps.h"

activePowerUp::activePowerUp() { expose("sendPowerUp", &activePowerUp::sendPowerUp); }

PropPool* activePowerUp::pool() {
    if (!terrain) terrain = engine::World::current().findObjectOfType<TerrainDisplayer>();
    TerrainDisplayer* displayer = terrain.get();
    PropPool* props = displayer && displayer->propPlacer ? displayer->propPlacer->pool.get() : nullptr;
    if (!props && !warnedNoPool_) engine::log::error("activePowerUp: no prop pool to place the pickup in");
    // Logs once per outage: finding a pool clears the mark, so a later loss is logged again.
    warnedNoPool_ = !props;
    return props;
}

PropPool::Entry* activePowerUp::firstPropAhead(std::string_view tag, float x) {
    PropPool* props = pool();
    if (!props) return nullptr;
    // The first match wins, not the nearest: with obstacles stored at x 50 and then 30, a search
    // from 20 returns the one at 50.
    for (PropPool::Entry& entry : props->Entries) {
        engine::GameObject* prop = entry.Prop.get();
        if (entry.IsSpawned && prop && prop->compareTag(tag) && prop->transform().position().x >= x) return &entry;
    }
    return nullptr;
}

float activePowerUp::pickupHeight(const DataGame::PowerUpBase& powerUp) const {
    const DataGame::FloatArray& heights = powerUp.spawnPosition;
    if (!heights || heights->empty()) {
        engine::log::error("activePowerUp: {} has no pickup heights", DataGame::powerUpTypeName(type));
        return 0;
    }
    engine::Random& random = engine::World::current().random();
    // The flag decides how the list is read. Heights 2, 5 and 9 give exactly one of the three when
    // fixed; otherwise the first two are the bounds and the result lies between 2 and 5.
    if (powerUp.isFixedPosition)
        return (*heights)[static_cast<std::size_t>(random.range(0, static_cast<int>(heights->size())))];
    if (heights->size() < 2) {
        engine::log::error("activePowerUp: {} needs two pickup heights for a random one",
                           DataGame::powerUpTypeName(type));
        return (*heights)[0];
    }
    return random.range((*heights)[0], (*heights)[1]);
}

bool activePowerUp::init(ManagerPowerUps& parentObj, const DataGame::PowerUpBase& powerUp, engine::Vector3 newPosition) {
    parent = parentObj;
    engine::Vector3 place;
    switch (type) {
        case DataGame::PT_TURBO_INVENCIBILITY:
        case DataGame::PT_MAGNETISM: {
            PropPool::Entry* obstacle = firstPropAhead("obstacle", newPosition.x);
            if (!obstacle) return false;
            // The pickup takes the obstacle's place.
            place = obstacle->Prop->transform().position();
            // The position was copied before this, because a released prop no longer holds its
            // place on the track.
            pool()->Release(*obstacle);
            place.y += pickupHeight(powerUp);
            break;
        }
        case DataGame::PT_BULLET_TIME: {
            PropPool::Entry* ramp = firstPropAhead("ramps", newPosition.x);
            if (!ramp) return false;
            // A ramp at (100, 3, 0) puts the pickup at (115, 10, 0). Unlike the obstacle, the ramp
            // stays.
            place = ramp->Prop->transform().position() + kOverRamp;
            break;
        }
        default: return false;
    }
    transform().setPosition(place);
    gameObject().setActive(true);
    return true;
}

void activePowerUp::sendPowerUp(DataGame::powerUpType powerType) {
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
