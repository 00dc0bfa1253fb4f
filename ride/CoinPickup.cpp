/*
 * Runs a pickup from placement to collection: placing hands it the tally and magnet, enabling
 * shows it, and a trigger contact ends it with a payout and a sparkle. An empty tally, magnet or
 * sparkle reference just skips its step.
 */
#include "ride/CoinPickup.h"

#include "engine/core/Log.h"
#include "ride/DataGame.h"

CoinPickup::CoinPickup() { expose("activeNuts", &CoinPickup::activeNuts); }

void CoinPickup::setMagnetismAndNuts(recollectNuts* nutsObj, Magnetism* magnet) {
    nuts = nutsObj;
    magnetismNuts = magnet;
}

void CoinPickup::activeNuts(bool enable) {
    if (Magnetism* magnet = magnetismNuts.get()) {
        if (enable)
            magnet->setNuts(gameObject());
        else
            magnet->deleteNuts(gameObject());
    }
    gameObject().setActive(enable);
}

void CoinPickup::onTriggerEnter(engine::Collider& other) {
    const engine::GameObject& by = other.gameObject();
    if (!by.compareTag("Player") && !by.compareTag("Magnet")) return;
    activeNuts(false);
    // Read at the moment of contact, because active power-ups can change the value.
    const int value = DataGame::GetInstance()->nutsValue();
    if (recollectNuts* tally = nuts.get()) tally->addCoins(value);
    engine::log::info("Nuts OnTriggerEnter {}", value);
    if (engine::ParticleSystem* sparkle = ps.get()) {
        sparkle->transform().setPosition(transform().position());
        sparkle->play();
    }
}
