#include "run/Objects.h"

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"

// The obstacle's own collider: any kind once the physics colliders exist, the mesh collider
// until then.
#if __has_include("engine/physics/Collider.h")
#include "engine/physics/Collider.h"
using ObstacleCollider = engine::Collider;
#else
#include "engine/physics/MeshCollider.h"
using ObstacleCollider = engine::MeshCollider;
#endif

void Objects::setColliderEnabled(bool on) {
    if (auto* c = gameObject().getComponent<ObstacleCollider>())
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
    detectObject = false;
}
