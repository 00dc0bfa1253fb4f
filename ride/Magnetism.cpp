/*
 * Pulls the registered nuts in fixed steps towards a point above the magnet. startMagnetism needs
 * the target set beforehand and notes its x; update then counts frames and runs moveUpdate at the
 * set interval, while pickups add and remove nuts in the shared list.
 */
#include "ride/Magnetism.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Vector3.h"
#include "services/SSoundManager.h"

namespace {
// The nuts fly to a point this far above the magnet.
constexpr engine::Vector3 kAnchorOffset{0, 7, 0};
}  // namespace

Magnetism::Magnetism() {
    expose("startMagnetism", &Magnetism::startMagnetism);
    expose("stopMagnetism", &Magnetism::stopMagnetism);
    expose("moveUpdate", &Magnetism::moveUpdate);
}

void Magnetism::startMagnetism() {
    SSoundManager::GetInstance()->playSoundFX(TS_EFFECT_IMAN);
    engine::GameObject* magnet = target.get();
    if (!magnet) {
        engine::log::error("Magnetism: no magnet on the cart to pull the nuts to");
        return;
    }
    // Fixed for the whole run of the magnet: moveUpdate leaves a nut at or below this x where it
    // is.
    minPosX = magnet->transform().position().x;
    isMagnetismActive = true;
}

void Magnetism::update() {
    if (nuts.empty() || !isMagnetismActive) return;
    if (++countUpdate >= timeMoveObjects) {
        countUpdate = 0;
        moveUpdate();
    }
}

void Magnetism::setNuts(engine::GameObject& obj) {
    if (std::none_of(nuts.begin(), nuts.end(), [&](const auto& n) { return n.get() == &obj; }))
        nuts.emplace_back(&obj);
}

void Magnetism::deleteNuts(engine::GameObject& obj) {
    std::erase_if(nuts, [&](const auto& n) { return n.get() == &obj || !n; });
}

void Magnetism::moveUpdate() {
    engine::GameObject* magnet = target.get();
    if (!magnet) return;
    const engine::Vector3 targetPos = magnet->transform().position();
    const engine::Vector3 anchor = targetPos + kAnchorOffset;
    // Dead references must go first, since the loop dereferences each entry unchecked.
    std::erase_if(nuts, [](const auto& n) { return !n; });
    for (const auto& ref : nuts) {
        engine::GameObject& nut = *ref;
        // A nut released to the pool waits where it is until it is placed again.
        if (!nut.activeInHierarchy()) continue;
        engine::Transform& t = nut.transform();
        const engine::Vector3 p = t.position();
        if (p.x <= minPosX) continue;
        // A nut the cart has passed is pulled from however far away; one still ahead must be
        // within distanceMagnetism.
        if (engine::Vector3::Distance(p, anchor) <= distanceMagnetism || p.x < targetPos.x)
            t.setPosition(engine::Vector3::MoveTowards(p, anchor, speedObj));
    }
}
