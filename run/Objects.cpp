/*
 * Takes an obstacle out of play and brings it back after a delay. destroyObject switches off the
 * collider and the visible container and schedules showContainer, which switches both on again.
 * detectObject spans that time, so repeated calls in between do nothing.
 */
#include "run/Objects.h"

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"

#include "engine/physics/Collider.h"

void Objects::setColliderEnabled(bool on) {
    if (auto* c = gameObject().getComponent<engine::Collider>())
        c->setEnabled(on);
    else
        engine::log::warning("Objects: obstacle \"{}\" has no collider", gameObject().name());
}

void Objects::destroyObject() {
    if (detectObject) return;
    detectObject = true;
    // The effect plays by being switched on; its particle system comes with the renderer.
    if (auto* fx = particles.get()) fx->setActive(true);
    setColliderEnabled(false);
    if (auto* shown = containerObjects.get()) shown->setActive(false);
    invoke("showContainer", kRestoreDelay);
}

void Objects::showContainer() {
    setColliderEnabled(true);
    transform().setPosition({1, 1, 1});
    if (auto* shown = containerObjects.get()) shown->setActive(true);
    // Cleared last, so destroyObject is accepted again only once the collider and the container
    // are back.
    detectObject = false;
}
