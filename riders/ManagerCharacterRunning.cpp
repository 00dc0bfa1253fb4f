/*
 * Registers the manager with the current world when it awakes, which is what lets instance() find
 * it there.
 */
#include "riders/ManagerCharacterRunning.h"

#include "engine/scene/World.h"

ManagerCharacterRunning* ManagerCharacterRunning::instance() {
    return engine::World::hasCurrent() ? engine::World::current().instance<ManagerCharacterRunning>() : nullptr;
}

void ManagerCharacterRunning::awake() { engine::World::current().registerInstance(*this); }
