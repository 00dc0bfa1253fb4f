/*
 * Covers the wait while the play scene loads in the background. start() begins the load and clears
 * the last run's state, update() copies the progress into p, and changeScene(), called again and
 * again from outside, lets the new scene in once p is high enough.
 */
#include "screens/UILoading.h"

#include "engine/anim/TweenSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "progress/Achieve.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/Translation.h"
#include "progress/permanentVariables.h"
#include "services/SAdsManager.h"
#include "services/SScenesManager.h"
#include "services/SSoundManager.h"

namespace {
constexpr int kLoadingFrameRate = 30;
constexpr float kPulseSeconds = 0.5f;
}  // namespace

UILoading::UILoading() {
    expose("changeScene", &UILoading::changeScene);
    expose("changeColor", &UILoading::changeColor);
}

void UILoading::start() {
    engine::World& world = gameObject().world();
    permanentVariables::GetInstance()->setCurrentScreenGameplay(false);
    if (SAdsManager* ads = SAdsManager::instance()) ads->HideBanner();
    engine::Time::setTargetFrameRate(kLoadingFrameRate);

    // tip_ is used directly as an index, so the draw has to stay within 0 to 9.
    tip_ = world.random().range(0, static_cast<int>(tips.size()));
    if (engine::Text* tip = tipText.get()) Translation::GetInstance()->getString(*tip, tips[static_cast<size_t>(tip_)]);
    else engine::log::error("UILoading: no text for the tip");

    SScenesManager::GetInstance()->PushSceneAsync(SN_PLAYSCREEN);

    // One fade takes 0.5 s and PingPong plays it back, so a full pulse lasts 1 s; it ignores the
    // time scale and goes on even at scale 0.
    engine::TweenSystem::of(world).value(
        gameObject(), 1.0f, 0.0f, kPulseSeconds, [this](float v) { changeColor(v); },
        engine::TweenOptions("linear").loop(engine::LoopType::PingPong).ignoreTimeScale());

    // What a run counts starts from nothing: states off, this run's quest counters back to
    // their start, the last run's distance and nuts gone.
    Achieve::GetInstance()->resetAllStates();
    SGamePackageSaveNew::GetInstance()->ResetQuest();
    // UIScore reads distance and nuts from here, so this must not run before the score screen is
    // done with them.
    permanentVariables::GetInstance()->resetVariables();
}

void UILoading::update() { p = SScenesManager::GetInstance()->getAsyncProgress(); }

void UILoading::changeScene() {
    // A call at p = 0.6 does nothing and a later one at 0.9 passes; activated_ then stops further
    // calls from activating the scene twice.
    if (p < kReady || activated_) return;
    activated_ = true;
    SScenesManager::GetInstance()->activeScene();
    SSoundManager::GetInstance()->stopMusic();
}

void UILoading::changeColor(float value) {
    engine::Text* label = LoadingText.get();
    if (!label) return;
    engine::Color c = label->color();
    c.a = value;
    label->setColor(c);
}
