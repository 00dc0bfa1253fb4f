#pragma once
// One nut on the track. The cart or the magnet's catch volume collects it: it leaves the
// magnet's list, hides, and pays the tuning's nut value into the tally.
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "ride/Magnetism.h"
#include "ride/recollectNuts.h"

class CoinPickup : public engine::Behaviour {
public:
    engine::Ref<recollectNuts> nuts;         // the tally this pickup pays into
    engine::Ref<Magnetism> magnetismNuts;    // the magnet that may pull it
    engine::Ref<engine::ParticleSystem> ps;  // the shared nut sparkle

    CoinPickup();

    // Called by the prop placer when it places the pickup.
    void setMagnetismAndNuts(recollectNuts* nutsObj, Magnetism* magnet);
    // Registers with the magnet (or leaves it) and shows (or hides) the pickup.
    void activeNuts(bool enable);

    void onTriggerEnter(engine::Collider& other) override;
};
