/*
 * Runs the launch logo from a single clock, elapsed_. update() advances it by real time, pose()
 * turns it into the title's scale and the group's alpha, and reaching duration raises
 * AnimationEnded. A skip moves the clock to the end, so it finishes through the same path as a
 * full showing.
 */
#include "services/LogoAnimation.h"

#include <algorithm>

#include "engine/anim/Easing.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"

namespace {

bool playerAskedToSkip() {
    // Touches count when they begin, so a finger already resting on the screen does not skip.
    if (engine::Input::anyKeyDown() || engine::Input::getMouseButtonDown(0)) return true;
    for (const engine::Touch& t : engine::Input::touches())
        if (t.phase == engine::TouchPhase::Began) return true;
    return false;
}

}  // namespace

LogoAnimation::LogoAnimation() { expose("LogoAnimationEnded", &LogoAnimation::LogoAnimationEnded); }

LogoAnimation* LogoAnimation::instance() {
    if (!engine::World::hasCurrent()) return nullptr;
    return engine::World::current().instance<LogoAnimation>();
}

void LogoAnimation::awake() {
    gameObject().world().registerInstance(*this);
    // Puts the title at its small, transparent start before the first update.
    pose(0);
}

void LogoAnimation::update() {
    if (ended_) return;
    elapsed_ += engine::Time::unscaledDeltaTime();
    if (elapsed_ >= skipAfter && playerAskedToSkip()) elapsed_ = std::max(elapsed_, duration);
    // Posed before the end is raised, so listeners find the final pose in place, also after a
    // skip.
    pose(elapsed_);
    if (elapsed_ >= duration) LogoAnimationEnded();
}

void LogoAnimation::pose(float t) {
    if (engine::GameObject* go = logo.get()) {
        // A zero time means the effect is already complete, which also avoids dividing by zero.
        // The scale goes from 0.4 to 1, and OutBack carries it a little past 1 on the way.
        float k = popSeconds > 0 ? std::clamp(t / popSeconds, 0.0f, 1.0f) : 1.0f;
        float s = 0.4f + 0.6f * engine::evaluateEase(engine::EaseCurve::OutBack, k);
        go->transform().setLocalScale({s, s, 1});
    }
    if (engine::CanvasGroup* group = fade.get()) {
        float in = fadeSeconds > 0 ? std::clamp(t / fadeSeconds, 0.0f, 1.0f) : 1.0f;
        float out = fadeSeconds > 0 ? std::clamp((duration - t) / fadeSeconds, 0.0f, 1.0f) : 1.0f;
        // The smaller ramp wins. With the default times, alpha is 0.5 at 0.15 s, 1 from 0.3 to 1.5
        // s, 0.5 again at 1.65 s and 0 at 1.8 s.
        group->alpha = std::min(in, out);
    }
}

void LogoAnimation::LogoAnimationEnded() {
    if (ended_) return;
    ended_ = true;
    AnimationEnded.invoke();
}
