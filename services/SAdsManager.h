#pragma once
// The game's one contact with the rewarded-video service (LocalAdSdk): starts it with the
// privacy and child-audience settings, reports pause and resume to it, and offers rewarded
// videos. A screen asks IsVideoRewardLoaded(), subscribes its handlers to the callback lists
// and calls ShowRewardBasedVideo(); the reward arrives later through m_VideoRewardOK, the end
// of the video through m_VideoRewardClose. A handler meant for one video removes itself.
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/CallbackList.h"

class SAdsManager : public engine::Behaviour {
public:
    static constexpr const char* kSettings = "platform/ads";
    static constexpr const char* kObjectName = "SAdsManager";

    bool Consent = false;
    bool DoNotSell = true;
    std::string AppKey;
    std::string placementName;
    std::string rewardName;
    int rewardAmount = 0;
    bool videoAvailable = false;

    engine::CallbackList<> m_VideoRewardOK;
    engine::CallbackList<> m_VideoRewardOpen;
    engine::CallbackList<> m_VideoRewardClose;
    engine::CallbackList<> m_VideoRewardFailShow;
    engine::CallbackList<> m_InitSdk;  // run once the service is started; nobody subscribes

    // The instance registered when the service's object was made; nullptr without one.
    static SAdsManager* instance();
    // The service as the content sets it up ("platform/ads": Consent, DoNotSell, AppKey,
    // videoSeconds), on an object kept across scenes; the existing one when there is one.
    static SAdsManager& createFromContent();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;  // starts the video service
    void onDestroy() override;
    void onApplicationPause(bool paused) override;

    bool IsVideoRewardLoaded() const;
    void ShowRewardBasedVideo();
    void HideBanner();

private:
    void onOpened();
    void onClosed();
    void onRewarded(const std::string& placement, const std::string& reward, int amount);
    void onFailed(const std::string& error);
    bool onIPhone() const;
    bool subscribed_ = false;
};
