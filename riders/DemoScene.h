#pragma once
// The play scene's conductor. So far only the part the track needs: the difficulty level
// at the cart's distance, asked by the prop placer.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "run/ManagerLevelMeters.h"

class DemoScene : public engine::Behaviour {
public:
    engine::Ref<ManagerLevelMeters> levelMeters;  // set in the scene

    // The instance of the current scene, or nullptr (never created on demand).
    static DemoScene* instance();

    void awake() override;

    // The level of the distance bands at the cart's x; 1 (with an error line) when the scene
    // has no level bands.
    int levelDifficulty();
};
