#pragma once
// One pickup of the track (one object per kind of power-up). Placing it takes the place of an
// obstacle ahead (turbo, magnet) or hangs it over a ramp ahead (slow motion); when the cart
// drives through it, the power-up manager starts the effect.
#include <string_view>

#include "engine/core/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "ride/DataGame.h"
#include "ride/ManagerPowerUps.h"
#include "ride/PropPlacerPool.h"
#include "ride/TerrainDisplayer.h"

class activePowerUp : public engine::Behaviour {
public:
    // Slow motion hangs this far beyond and above the ramp it is placed over.
    static constexpr engine::Vector3 kOverRamp{15, 7, 0};

    DataGame::powerUpType type = DataGame::PT_TURBO_INVENCIBILITY;  // content
    engine::Ref<TerrainDisplayer> terrain;  // content: whose prop pool holds the track's props
    engine::Ref<ManagerPowerUps> parent;
    engine::Ref<engine::ParticleSystem> ps;  // the shared nut sparkle

    activePowerUp();

    // Puts the pickup on the track at or beyond newPosition's x; false when there is no place
    // for it there.
    bool init(ManagerPowerUps& parentObj, const DataGame::PowerUpBase& powerUp, engine::Vector3 newPosition);
    // The cart took it: hide it, start the effect, sparkle where it was.
    void sendPowerUp(DataGame::powerUpType powerType);

    void onTriggerEnter(engine::Collider& other) override;

private:
    float pickupHeight(const DataGame::PowerUpBase& powerUp) const;
    PropPool* pool();
    // The first prop on the track with that tag at or beyond x, in the pool's order.
    PropPool::Entry* firstPropAhead(std::string_view tag, float x);

    bool warnedNoPool_ = false;
};
