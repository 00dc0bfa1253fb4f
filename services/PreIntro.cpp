#include "services/PreIntro.h"

#include "engine/anim/TweenSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/SSaveLoad.h"
#include "progress/Translation.h"
#include "progress/permanentVariables.h"
#include "services/LogoAnimation.h"
#include "services/SAdsManager.h"
#include "services/SInvokeManager.h"
#include "services/SScenesManager.h"
#include "services/SSoundManager.h"
#include "services/STweenManager.h"
#include "services/SUtils.h"

namespace {
// Menus and the launch ask for no more: they move little, and the machine stays cool.
constexpr int kMenuFrameRate = 30;
}

PreIntro::PreIntro() { expose("LoadNextScene", &PreIntro::LoadNextScene); }

void PreIntro::startServices() {
    engine::World& world = engine::World::current();
    SSaveLoad::load();
    permanentVariables::GetInstance();
    engine::TweenSystem::of(world);
    STweenManager::GetInstance();
    SScenesManager::GetInstance();
    SSoundManager* sound = SSoundManager::GetInstance();
    SUtils::GetInstance();
    SInvokeManager::GetInstance();
    Translation::GetInstance();
    const SGamePackageSaveNew* save = SGamePackageSaveNew::GetInstance();
    sound->setVolumeMusic(save->musicVolumen);
    // The effects keep the player's level too: a player who silenced them expects silence.
    sound->setVolumeFX(save->sfxVolumen);
    // The ad service comes with the launch, so that every screen after it finds it.
    SAdsManager::createFromContent();
}

void PreIntro::start() {
    startServices();
    permanentVariables::GetInstance()->setCurrentScreenGameplay(false);
    engine::Time::setTargetFrameRate(kMenuFrameRate);
    LogoAnimation* logo = LogoAnimation::instance();
    if (!logo) {
        // Without its logo the launch would wait for ever: straight to the menu.
        engine::log::error("PreIntro: the scene has no logo animation");
        LoadNextScene();
        return;
    }
    logo_ = logo;
    subscription_ = logo->AnimationEnded.add([this] { LoadNextScene(); }, this);
}

void PreIntro::onDestroy() {
    if (LogoAnimation* logo = logo_.get()) logo->AnimationEnded.remove(subscription_);
}

void PreIntro::LoadNextScene() {
    if (LogoAnimation* logo = logo_.get()) logo->AnimationEnded.remove(subscription_);
    subscription_ = 0;
    SScenesManager::GetInstance()->PushScene(SN_INTRO);
}
