#pragma once
// The play scene's conductor. So far only the part the track needs (the difficulty level at
// the cart's distance, asked by the prop placer) and what the cart hands it: itself, the
// key-found screen to show, and the end of the run.
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "ride/ManagerLevelMeters.h"

class DemoScene : public engine::Behaviour {
public:
    engine::Ref<ManagerLevelMeters> levelMeters;  // set in the scene
    engine::Ref<engine::GameObject> car;          // the cart, set by the cart at its start
    engine::Ref<engine::GameObject> ScreenKey;    // the key-found screen, set in the scene
    int gameOverCalls = 0;                        // runs the aliens have ended so far

    // The instance of the current scene, or nullptr (never created on demand).
    static DemoScene* instance();

    void awake() override;

    // The level of the distance bands at the cart's x; 1 (with an error line) when the scene
    // has no level bands.
    int levelDifficulty();
    // The aliens caught the cart. Only counted so far: the run-end flow comes later.
    void gameOver() { ++gameOverCalls; }
};
