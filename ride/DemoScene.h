#pragma once
// The play scene's conductor: it readies the display when the scene starts (with the run so
// far, after a continue) and runs the end of a run when the aliens catch the cart: the
// run's nuts and metres are banked, a new best distance is stored and marked on the track,
// the tableau of the caught riders replaces the cart, and then the reward popup offers to
// continue.
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "ride/ManagerLevelMeters.h"
#include "ride/MovementCamera.h"
#include "ride/UIGameAnimatorCtr.h"
#include "ride/UIGameVariables.h"
#include "ride/UIRecordPanel.h"
#include "ride/recollectNuts.h"

class DemoScene : public engine::Behaviour {
public:
    static constexpr float kTableauAfter = 1.5f;  // seconds after the catch
    static constexpr float kPopupAfter = 6;

    engine::Ref<engine::GameObject> car;  // the cart, set by the cart at its start
    engine::Ref<engine::GameObject> gameOverAnimation;  // the tableau of the caught riders
    engine::Ref<engine::GameObject> gameOverWado, gameOverTuli;
    engine::Ref<UIGameVariables> uiManager;
    engine::Ref<recollectNuts> nutsManager;
    engine::Ref<MovementCamera> cameraMain;
    engine::Ref<engine::GameObject> nutParticles;
    engine::Ref<engine::GameObject> NewRecordSignal;   // put on the track at a new best distance
    engine::Ref<UIRecordPanel> NewRecordText;
    engine::Ref<engine::GameObject> ScreenKey;         // the key-found screen
    std::vector<engine::Ref<engine::GameObject>> carSelectList;  // the tableau's cart, by chosen cart
    engine::Ref<ManagerLevelMeters> levelMeters;
    engine::Ref<UIGameAnimatorCtr> overlay;            // found at the start when unset
    int gameOverCalls = 0;                             // runs the aliens have ended in this scene

    // The instance of the current scene, or nullptr (never created on demand).
    static DemoScene* instance();

    DemoScene();

    void awake() override;
    void start() override;

    // The level of the distance bands at the cart's x; 1 (with an error line) when the scene
    // has no level bands.
    int levelDifficulty();
    // The aliens caught the cart.
    void gameOver();
    void changeAnimationGameOver();
    void changeScene();
    void fadeOut();
    // The player leaves the run from the pause screen: it is banked as a caught one is
    // (once), without the tableau and the popup.
    void endRunEarly();

    // What a run's end banks: the nuts and the whole metres gathered since the run was last
    // banked (a continued run was banked up to the continue), a nut per 50 of the metres.
    static int creditFor(int nuts, int metres, int carriedNuts, int carriedMetres);
    bool runBanked() const { return banked_; }

private:
    // Banks the run and keeps its best distance; true when it is a new record.
    bool bankRun();
    void placeRecordSign();
    // The cart's x angle as a turn about the depth axis, for the tableau and the sign.
    float cartTilt() const;

    int carriedNuts_ = 0;    // brought over from before a continue
    int carriedMetres_ = 0;
    bool banked_ = false;
};
