#pragma once
// The run's overlay screens: the in-run display ("HUD_Game"), the pause screen ("HUD_Pause"),
// and after the game over the reward popup ("NutRewardPopup") that offers to continue the run
// for 300 nuts, with its confirmation ("ContinuePopup"). The buttons of those screens call
// the public operations by name.
//
// The pause comes from the pause button, Escape (or P, or the controller's Start) and the
// application losing the focus; it freezes the ride, its sounds, the music, every tween and
// slow motion, and resume gives all of them back.
#include <array>
#include <cstdint>
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Value.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "progress/QuestData.h"
#include "ride/BulletTime.h"
#include "ride/MovementCamera.h"
#include "ride/MovementCar.h"

class UIGameAnimatorCtr : public engine::Behaviour {
public:
    struct ContinueValues {
        engine::Ref<engine::Text> Distancia;
        engine::Ref<engine::Text> Tuercas;
        engine::Ref<engine::Text> Total;
    };
    struct ScoreQuest {
        engine::Ref<engine::Image> QuestIcon;
        engine::Ref<engine::Text> Description;
        engine::Ref<engine::Slider> Progress;
        engine::Ref<engine::Text> ProgressText;
        engine::Ref<engine::Text> Reward;
    };

    engine::Ref<engine::GameObject> HUDPause, HUDPlay, NutReward, Continue;  // found by name at the start
    engine::Ref<MovementCamera> cameraMain;
    engine::Ref<MovementCar> car;        // found on first use: the object tagged "Player"
    engine::Ref<BulletTime> bulletTime;
    bool isVideoReward = false;          // the run is being continued
    bool isButtonVideoRewardTouch = false;  // a rewarded video was started from the popup
    const QuestData* questData = nullptr;
    ContinueValues ContinueScreen;
    std::array<ScoreQuest, 3> ContinueQuest;

    // The overlay of the current scene, or nullptr.
    static UIGameAnimatorCtr* instance();

    UIGameAnimatorCtr();

    void awake() override;
    void start() override;
    void onDestroy() override;
    void lateUpdate() override;
    void onApplicationPause(bool paused) override;

    void pauseHUD();
    void playHUD();
    void hidePauseButton();
    void openNutReward();
    void NutRewardForContinue();
    void VideoRewardForContinue();
    void setVideoRewardCoins(const engine::Args& param);
    void RestartGame();
    void EndGame();
    void ContinuePopup();
    void takeScreenShoot() {}
    // The pause screen's camera: a photo of the ride under it, as F12 takes one (with its
    // short confirmation).
    void takePhoto();
    // From the pause screen: the run ends here (its nuts and metres are banked, finished
    // quests paid) and a new run starts, or the main menu opens.
    void RestartFromPause();
    void MenuFromPause();
    // The same end of the run, from its end: a new run starts through the loading screen.
    void PlayAgain();

    bool isPaused() const { return paused_; }
    // The reward popup (or its confirmation) is up, waiting for the player.
    bool rewardOpen() const;
    // The continue's confirmation is up.
    bool continueOpen() const;

private:
    MovementCar* findCar();
    void leaveRun(int scene);
    void fillQuestRows();

    void openLayer(std::uint64_t& layer, engine::GameObject* screen, void (UIGameAnimatorCtr::*onBack)(),
                   const char* firstFocus);
    void closeLayer(std::uint64_t& layer);

    bool paused_ = false;
    long lastToggleFrame_ = -1;  // the pause was entered or left in this frame
    // The focus layers of the screens open over the ride (keys and pads work them).
    std::uint64_t pauseLayer_ = 0, rewardLayer_ = 0, continueLayer_ = 0;
};
