/*
 * Connects the game's screens to the local video service. createFromContent() reads the settings
 * and builds the persistent object, start() hands those settings to the service and starts it, and
 * the handlers subscribed in onEnable() pass the service's events on through the m_ callback
 * lists. Screens therefore listen to this object, whose reward fields and videoAvailable are kept
 * up to date from those events.
 */
#include "services/SAdsManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "services/LocalAdSdk.h"

namespace {
// The metadata keys that mark the game as one for children, all set to "true".
constexpr const char* kChildKeys[] = {"AdMob_TFCD", "AdMob_TFUA", "AppLovin_AgeRestrictedUser", "is_deviceid_optout",
                                      "is_child_directed"};
}  // namespace

SAdsManager* SAdsManager::instance() {
    return engine::World::hasCurrent() ? engine::World::current().instance<SAdsManager>() : nullptr;
}

SAdsManager& SAdsManager::createFromContent() {
    // Makes repeated calls harmless: the settings are not read again and no second object appears.
    // It relies on awake() having registered the first one.
    if (SAdsManager* existing = instance()) return *existing;
    engine::World& world = engine::World::current();
    bool consent = true, doNotSell = true;
    std::string appKey = "kipu-local";
    // The service's own length is the fallback, so settings without videoSeconds leave it
    // unchanged.
    float seconds = LocalAdSdk::of().videoSeconds;
    if (auto text = world.resources().loadText(kSettings)) {
        // With exceptions turned off, malformed text gives a discarded value, which is not an
        // object and so ends in the defaults below.
        auto j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_object()) {
            consent = j.value("Consent", consent);
            doNotSell = j.value("DoNotSell", doNotSell);
            appKey = j.value("AppKey", appKey);
            seconds = j.value("videoSeconds", seconds);
        } else {
            engine::log::error("SAdsManager: the settings {} are not a JSON object; using the defaults", kSettings);
        }
    } else {
        engine::log::warning("SAdsManager: no settings at {}; using the defaults", kSettings);
    }
    LocalAdSdk::of().videoSeconds = seconds;
    auto& go = world.createObject(kObjectName);
    world.dontDestroyOnLoad(go);
    SAdsManager* made = nullptr;
    world.build([&] {
        made = &go.addComponent<SAdsManager>();
        // start() passes these three on to the service, so they have to be filled in before it
        // runs.
        made->Consent = consent;
        made->DoNotSell = doNotSell;
        made->AppKey = appKey;
    });
    return *made;
}

void SAdsManager::awake() { engine::World::current().registerInstance(*this); }

void SAdsManager::onEnable() {
    // Keeps a repeated enable from subscribing twice, which would deliver each reward twice. The
    // handlers are added with this object as owner, so onDisable() can remove them without storing
    // ids.
    if (subscribed_) return;
    subscribed_ = true;
    LocalAdSdk& sdk = LocalAdSdk::of();
    sdk.onRewardedVideoAdOpened.add([this] { onOpened(); }, this);
    sdk.onRewardedVideoAdClosed.add([this] { onClosed(); }, this);
    sdk.onRewardedVideoAdRewarded.add(
        [this](const LocalAdSdk::Placement& p) { onRewarded(p.placementName, p.rewardName, p.rewardAmount); }, this);
    sdk.onRewardedVideoAvailabilityChanged.add([this](bool available) { videoAvailable = available; }, this);
    sdk.onRewardedVideoAdShowFailed.add([this](const std::string& error) { onFailed(error); }, this);
}

void SAdsManager::onDisable() {
    if (!subscribed_) return;
    subscribed_ = false;
    LocalAdSdk& sdk = LocalAdSdk::of();
    sdk.onRewardedVideoAdOpened.removeOwner(this);
    sdk.onRewardedVideoAdClosed.removeOwner(this);
    sdk.onRewardedVideoAdRewarded.removeOwner(this);
    sdk.onRewardedVideoAvailabilityChanged.removeOwner(this);
    sdk.onRewardedVideoAdShowFailed.removeOwner(this);
}

// The handlers capture this object, so none may stay in the service after it is gone. If it was
// already disabled, the flag makes this do nothing.
void SAdsManager::onDestroy() { onDisable(); }

void SAdsManager::start() {
    LocalAdSdk& sdk = LocalAdSdk::of();
    // Consent and metadata go in before init(), so the service starts with its settings complete
    // and availability changes at most once, inside init().
    sdk.setConsent(Consent);
    sdk.setMetaData("do_not_sell", DoNotSell ? "True" : "False");
    for (const char* key : kChildKeys) sdk.setMetaData(key, "true");
    sdk.init(AppKey);
    sdk.validateIntegration();
    // Read directly because the service raises an event only on a change; if the answer was the
    // same before, no event would set this field.
    videoAvailable = sdk.isRewardedVideoAvailable();
    m_InitSdk.invoke();
}

void SAdsManager::onApplicationPause(bool paused) { LocalAdSdk::of().onApplicationPause(paused); }

bool SAdsManager::IsVideoRewardLoaded() const { return LocalAdSdk::of().isRewardedVideoAvailable(); }

void SAdsManager::ShowRewardBasedVideo() {
    LocalAdSdk& sdk = LocalAdSdk::of();
    // Checking first means a request with no video ready passes quietly, without the failure event
    // that showRewardedVideo() would raise.
    if (sdk.isRewardedVideoAvailable()) sdk.showRewardedVideo(LocalAdSdk::kDefaultPlacement);
}

void SAdsManager::HideBanner() {
    engine::log::info("BANNER HIDE");
    LocalAdSdk::of().hideBanner();
}

bool SAdsManager::onIPhone() const {
    return engine::World::current().service<engine::Device>().platform() == engine::RuntimePlatform::IPhone;
}

void SAdsManager::onOpened() {
    // On this platform game time stands still while the video is up, and it is stopped before the
    // listeners run. onClosed() sets the scale to 1.
    if (onIPhone()) engine::Time::setTimeScale(0);
    m_VideoRewardOpen.invoke();
}

// Runs for watched and skipped videos alike. After a watched one, onRewarded() has already run, so
// on an iPhone the reward handlers still see stopped time.
void SAdsManager::onClosed() {
    if (onIPhone()) engine::Time::setTimeScale(1);
    engine::log::info("VIDEO CLOSED");
    m_VideoRewardClose.invoke();
}

void SAdsManager::onRewarded(const std::string& placement, const std::string& reward, int amount) {
    engine::log::info("VIDEO REWARDED");
    // m_VideoRewardOK carries no arguments, so these fields are filled first for its handlers to
    // read.
    placementName = placement;
    rewardName = reward;
    rewardAmount = amount;
    m_VideoRewardOK.invoke();
}

// The reason goes to the log alone; listeners learn just that the show failed.
void SAdsManager::onFailed(const std::string& error) {
    engine::log::error("VIDEOREWARD ERROR " + error);
    m_VideoRewardFailShow.invoke();
}
