#pragma once
// Puts the game back after a video where the platform stops it for one (iPhone): the music
// resumes and the game's time runs again. While enabled its handlers listen to the ad
// service's reward and close lists.
#include "engine/scene/Behaviour.h"

class AdsManagerPlus : public engine::Behaviour {
public:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override { onDisable(); }

    void VideoRewardOK() {}
    void VideoRewardClose();
    // On iPhone: the music pauses and the game stands still. No list calls it.
    void VideoRewardOpen();

private:
    bool subscribed_ = false;
};
