/*
 * Registers the panel with the current world and looks it up from there.
 */
#include "riders/UITutorial.h"

#include "engine/scene/World.h"

UITutorial* UITutorial::instance() {
    return engine::World::hasCurrent() ? engine::World::current().instance<UITutorial>() : nullptr;
}

void UITutorial::awake() { engine::World::current().registerInstance(*this); }
