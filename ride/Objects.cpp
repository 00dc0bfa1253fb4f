/*
 * Takes an obstacle through a smash and a timed restore. destroyObject() raises detectObject,
 * switches the collider off, hides the visible part and schedules showContainer(), which undoes
 * all three; while the flag is up no second restore can be scheduled.
 */
#include "ride/Objects.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Transform.h"

void Objects::setColliderEnabled(bool on) {
    if (auto* c = gameObject().getComponent<engine::Collider>())
        c->setEnabled(on);
    else
        engine::log::warning("Objects: obstacle \"{}\" has no collider", gameObject().name());
}

void Objects::destroyObject() {
    if (detectObject) return;
    detectObject = true;
    if (auto* fx = particles.get()) {
        fx->setActive(true);
        // Switched on once and left on, the effect would play only at the first smash.
        if (auto* chips = fx->getComponent<engine::ParticleSystem>()) chips->play();
    }
    setColliderEnabled(false);
    if (auto* shown = containerObjects.get()) shown->setActive(false);
    invoke("showContainer", kRestoreDelay);
}

// Reached by name from the timer, so the name has to match the one exposed in the constructor.
void Objects::showContainer() {
    setColliderEnabled(true);
    transform().setPosition({1, 1, 1});
    if (auto* shown = containerObjects.get()) shown->setActive(true);
    detectObject = false;
}
