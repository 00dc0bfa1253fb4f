#pragma once
// The rewarded-video service the game talks to through SAdsManager. There is no ad network
// here: a "video" is a short full-screen intermission the game draws itself (a countdown card
// with a skip button, VideoIntermission). Watching it to the end earns the reward; skipping
// closes it without one. It keeps the calls and events an ad service has, so every caller's
// reward and close paths really run.
//
// A world service. Videos are offered only once the service is started, while the player's
// consent is given, while videos are enabled (`--no-video` turns them off) and while no
// other video is on screen.
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/CallbackList.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
}

class LocalAdSdk {
public:
    struct Placement {
        std::string placementName;
        std::string rewardName = "Reward";
        int rewardAmount = 1;
    };
    static constexpr const char* kDefaultPlacement = "DefaultRewardedVideo";

    static LocalAdSdk& of();  // the current world's

    // How long a video lasts, in real seconds.
    float videoSeconds = 5;

    // --- start-up ---------------------------------------------------------------------
    void setConsent(bool consent);
    bool consent() const { return consent_; }
    void setMetaData(const std::string& key, const std::string& value);
    // The metadata set so far, in order (a key set again keeps its place).
    const std::vector<std::pair<std::string, std::string>>& metaData() const { return metaData_; }
    void init(const std::string& appKey);
    bool initialised() const { return initialised_; }
    const std::string& appKey() const { return appKey_; }
    // Logs the settings the service runs with.
    void validateIntegration() const;
    void onApplicationPause(bool paused);
    bool paused() const { return paused_; }

    // --- rewarded videos ----------------------------------------------------------------
    void setVideosEnabled(bool enabled);
    bool videosEnabled() const { return enabled_; }
    bool isRewardedVideoAvailable() const;
    // Puts the intermission on screen; without a video to show, reports a failed show.
    void showRewardedVideo(const std::string& placement = kDefaultPlacement);
    bool showing() const { return showing_; }
    // The intermission on screen, if any.
    engine::GameObject* intermission() const;
    // The intermission's end: watched to the end (rewarded, then closed) or skipped (closed).
    void finishVideo(bool watched);
    void hideBanner() {}  // no banner is ever shown here

    engine::CallbackList<> onRewardedVideoAdOpened;
    engine::CallbackList<> onRewardedVideoAdClosed;
    engine::CallbackList<const Placement&> onRewardedVideoAdRewarded;
    engine::CallbackList<bool> onRewardedVideoAvailabilityChanged;
    engine::CallbackList<const std::string&> onRewardedVideoAdShowFailed;

    // Videos shown, watched to the end and skipped, for the run's summary.
    int shown() const { return shown_; }
    int rewarded() const { return rewarded_; }
    int skipped() const { return skipped_; }

private:
    void reportAvailability();

    bool consent_ = false;
    bool initialised_ = false;
    bool enabled_ = true;
    bool paused_ = false;
    bool showing_ = false;
    bool lastReported_ = false;
    std::string appKey_;
    std::vector<std::pair<std::string, std::string>> metaData_;
    Placement current_;
    engine::Ref<engine::GameObject> intermission_;
    int shown_ = 0, rewarded_ = 0, skipped_ = 0;
};
