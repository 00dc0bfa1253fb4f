/*
 * Decides whether a rewarded video can be offered, puts up the intermission card and passes its
 * outcome on through callback lists. Calls that can change the answer finish with
 * reportAvailability(), which tells listeners when it flips. showRewardedVideo() marks a video as
 * showing and opens the card; finishVideo() ends that state, and its argument decides whether a
 * reward comes before the close.
 */
#include "services/LocalAdSdk.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "services/VideoIntermission.h"

LocalAdSdk& LocalAdSdk::of() { return engine::World::current().service<LocalAdSdk>(); }

void LocalAdSdk::setConsent(bool consent) {
    consent_ = consent;
    reportAvailability();
}

void LocalAdSdk::setMetaData(const std::string& key, const std::string& value) {
    auto it = std::find_if(metaData_.begin(), metaData_.end(), [&](const auto& kv) { return kv.first == key; });
    if (it != metaData_.end())
        it->second = value;
    else
        metaData_.emplace_back(key, value);
}

void LocalAdSdk::init(const std::string& appKey) {
    appKey_ = appKey;
    initialised_ = true;
    reportAvailability();
}

void LocalAdSdk::validateIntegration() const {
    engine::log::info("Videos: local intermissions of {} s, consent {}, {}, {} metadata keys", videoSeconds,
                      consent_ ? "given" : "not given", enabled_ ? "enabled" : "disabled", metaData_.size());
}

void LocalAdSdk::onApplicationPause(bool paused) { paused_ = paused; }

void LocalAdSdk::setVideosEnabled(bool enabled) {
    enabled_ = enabled;
    reportAvailability();
}

bool LocalAdSdk::isRewardedVideoAvailable() const { return initialised_ && consent_ && enabled_ && !showing_; }

engine::GameObject* LocalAdSdk::intermission() const { return intermission_.get(); }

void LocalAdSdk::showRewardedVideo(const std::string& placement) {
    if (!isRewardedVideoAvailable()) {
        // The first unmet condition names the failure, in the order started, consent, enabled.
        // With those three met, the one left is a video already on screen.
        const char* why = !initialised_ ? "the video service is not started"
                          : !consent_   ? "the player has not consented to videos"
                          : !enabled_   ? "videos are turned off"
                                        : "a video is already showing";
        onRewardedVideoAdShowFailed.invoke(why);
        return;
    }
    // Set before the card opens, so a second request made while the card is being built already
    // finds no video available.
    showing_ = true;
    ++shown_;
    current_ = Placement{};
    current_.placementName = placement.empty() ? kDefaultPlacement : placement;
    VideoIntermission& card = VideoIntermission::open(videoSeconds);
    intermission_ = &card.gameObject();
    reportAvailability();
    onRewardedVideoAdOpened.invoke();
}

void LocalAdSdk::finishVideo(bool watched) {
    if (!showing_) return;
    // Cleared before the callbacks, so they can find a video available again. A repeated call for
    // the same video stops at the check above, so it is counted and rewarded once.
    showing_ = false;
    // The card takes itself away at its next frame: this may run inside one of its own calls.
    if (engine::GameObject* card = intermission_.get())
        if (auto* c = card->getComponent<VideoIntermission>()) c->close();
    intermission_ = nullptr;
    if (watched) {
        ++rewarded_;
        onRewardedVideoAdRewarded.invoke(current_);
    } else {
        ++skipped_;
    }
    onRewardedVideoAdClosed.invoke();
    reportAvailability();
}

// lastReported_ starts false and is updated before listeners run, so a nested call compares with
// the new value. For example, setConsent(true) before init() leaves the answer false and raises
// nothing; init() then turns it true and raises one change.
void LocalAdSdk::reportAvailability() {
    const bool now = isRewardedVideoAvailable();
    if (now == lastReported_) return;
    lastReported_ = now;
    onRewardedVideoAvailabilityChanged.invoke(now);
}
