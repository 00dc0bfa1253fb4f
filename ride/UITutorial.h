#pragma once
// The first-time hint panel. Only the entry point the run calls exists so far; the card,
// its texts and the freeze of the game come with the panel itself.
#include "engine/scene/Behaviour.h"
#include "engine/scene/World.h"
#include "progress/TutorialData.h"

class UITutorial : public engine::Behaviour {
public:
    // The panel of the current scene, or nullptr.
    static UITutorial* instance() {
        return engine::World::hasCurrent() ? engine::World::current().instance<UITutorial>() : nullptr;
    }

    void awake() override { engine::World::current().registerInstance(*this); }

    // Shows the hint of that step. Not shown yet.
    void Open(TutorialData::TutorialFlag /*tuto*/) {}
};
