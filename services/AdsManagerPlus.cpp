/*
 * Ties its two handlers to the ad service's lists between onEnable and onDisable, and touches
 * music and time only when the device reports an iPhone.
 */
#include "services/AdsManagerPlus.h"

#include "engine/platform/Device.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "services/SAdsManager.h"
#include "services/SSoundManager.h"

namespace {
bool onIPhone() {
    return engine::World::current().service<engine::Device>().platform() == engine::RuntimePlatform::IPhone;
}
}  // namespace

void AdsManagerPlus::onEnable() {
    SAdsManager* ads = SAdsManager::instance();
    // Without the service the flag stays down, so a later enable tries again; with it up, a second
    // call would add the handlers twice.
    if (!ads || subscribed_) return;
    subscribed_ = true;
    ads->m_VideoRewardOK.add([this] { VideoRewardOK(); }, this);
    ads->m_VideoRewardClose.add([this] { VideoRewardClose(); }, this);
}

// Also reached from onDestroy, where the flag turns a repeated call into nothing. removeOwner
// matches the owner that was passed to add.
void AdsManagerPlus::onDisable() {
    if (!subscribed_) return;
    subscribed_ = false;
    if (SAdsManager* ads = SAdsManager::instance()) {
        ads->m_VideoRewardOK.removeOwner(this);
        ads->m_VideoRewardClose.removeOwner(this);
    }
}

void AdsManagerPlus::VideoRewardClose() {
    if (!onIPhone()) return;
    SSoundManager::GetInstance()->resumeMusic();
    engine::Time::setTimeScale(1);
}

void AdsManagerPlus::VideoRewardOpen() {
    if (!onIPhone()) return;
    SSoundManager::GetInstance()->pauseMusic();
    engine::Time::setTimeScale(0);
}
