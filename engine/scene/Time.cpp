/*
 * Forwards static time queries and settings to the TimeState of the current world, so a call made
 * when no world exists terminates the program. Nothing is cached here: World::frame advances the
 * values.
 */
#include "engine/scene/Time.h"

#include "engine/scene/Coroutine.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
TimeState& state() { return World::current().timeState(); }
}  // namespace

float Time::deltaTime() {
    auto& s = state();
    // During a physics step this is the fixed step, so code called from both fixedUpdate and
    // update can use one function.
    return s.inFixedStep ? s.fixedDeltaTime : s.deltaTime;
}
float Time::unscaledDeltaTime() { return state().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return state().fixedDeltaTime; }
void Time::setFixedDeltaTime(float step) {
    // Zero or negative steps are ignored, because World::frame drains its accumulator by this
    // amount.
    if (step > 0) state().fixedDeltaTime = step;
}
float Time::timeScale() { return state().timeScale; }
void Time::setTimeScale(float scale) { state().timeScale = scale < 0 ? 0 : scale; }
float Time::time() {
    auto& s = state();
    return static_cast<float>(s.inFixedStep ? s.fixedTime : s.time);
}
float Time::unscaledTime() { return static_cast<float>(state().unscaledTime); }
long Time::frameCount() { return state().frameCount; }
float Time::maximumDeltaTime() { return state().maximumDeltaTime; }
void Time::setMaximumDeltaTime(float seconds) {
    if (seconds > 0) state().maximumDeltaTime = seconds;
}
int Time::targetFrameRate() { return state().targetFrameRate; }
void Time::setTargetFrameRate(int fps) { state().targetFrameRate = fps; }

namespace detail {
double scaledNow() { return state().time; }
double realNow() { return state().unscaledTime; }
}  // namespace detail

}  // namespace engine
