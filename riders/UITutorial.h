#pragma once
// The first-time hint panel. So far only what the cart calls exists: finding the panel of
// the scene and asking it for a hint, which does nothing yet.
#include "engine/scene/Behaviour.h"
#include "progress/TutorialData.h"

class UITutorial : public engine::Behaviour {
public:
    // The panel of the current scene, or nullptr.
    static UITutorial* instance();

    void awake() override;

    void Open(TutorialData::TutorialFlag /*tuto*/) {}
};
