#pragma once
// The tween package: animates positions, scales, rotations, colours, rectangle sizes and plain
// values of scene objects over time with named ease curves.
//
//   auto& tw = engine::tweens();
//   tw.moveToLocal(go, {0, 90, 0}, 0.5f, engine::TweenOptions("spring").onComplete([] { ... }));
//   tw.value(go, 1.0f, 0.0f, 0.2f, [&](float a) { image.setAlpha(a); },
//            engine::TweenOptions("linear").loop(engine::LoopType::PingPong).ignoreTimeScale());
//
// How tweens run:
// - The system ticks once per frame, after late update. A tween created before that pass
//   takes part in it; one created during the pass (by an update or completion callback)
//   starts with the next frame's pass.
// - Scaled time by default, so time scale 0 freezes a tween and slow motion slows it;
//   `ignoreTimeScale` tweens run on real time. The delay counts in the same time.
// - The start value is read when the delay is over, so "from where it is" means from where
//   the object is when the tween actually begins.
// - "none" ends after delay + duration on the exact end value; "loop" restarts from the
//   start value and "pingPong" runs back and forth, both without end (the delay is waited
//   once, before the first cycle). Endless tweens never complete.
// - Completions are delivered after the whole pass, in the order the tweens were created.
// - Every tween belongs to an object (the animated one, or the owner of a value tween).
//   When that object is destroyed its tweens end silently, without completion. Tweens of an
//   inactive object keep running, as delayed calls do.
// - pauseAll freezes every tween that exists at that moment (delays included); tweens
//   created afterwards run. resumeAll lets every paused tween continue where it stopped.
// - A callback that throws is logged; the tween goes on.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/Easing.h"
#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"

namespace engine {

class GameObject;

enum class LoopType { None, Loop, PingPong };
// "none", "loop", "pingPong"; nothing for another name.
std::optional<LoopType> loopTypeFromName(std::string_view name);

using TweenId = std::uint64_t;  // 0 is no tween

// How a tween runs. Built by chaining:
//   engine::TweenOptions("linear").delay(0.5f).loop(engine::LoopType::PingPong).onComplete(fn)
// A bare curve (by value or name) converts to options with only that curve set.
class TweenOptions {
public:
    TweenOptions() = default;
    TweenOptions(EaseCurve curve) : ease_(curve) {}                         // NOLINT: implicit on purpose
    TweenOptions(const char* easeName) : ease_(easeCurveOrDefault(easeName)) {}  // NOLINT
    TweenOptions(std::string_view easeName) : ease_(easeCurveOrDefault(easeName)) {}  // NOLINT

    TweenOptions& ease(EaseCurve curve) {
        ease_ = curve;
        return *this;
    }
    TweenOptions& ease(std::string_view name) {
        ease_ = easeCurveOrDefault(name);
        return *this;
    }
    TweenOptions& delay(float seconds) {
        delay_ = seconds;
        return *this;
    }
    TweenOptions& loop(LoopType type) {
        loop_ = type;
        return *this;
    }
    TweenOptions& ignoreTimeScale(bool on = true) {
        ignoreTimeScale_ = on;
        return *this;
    }
    // After delay + duration; never for endless loops.
    TweenOptions& onComplete(std::function<void()> fn) {
        onComplete_ = std::move(fn);
        return *this;
    }

    EaseCurve easeCurve() const { return ease_; }

private:
    friend class TweenSystem;
    EaseCurve ease_ = kDefaultEase;
    float delay_ = 0;
    LoopType loop_ = LoopType::None;
    bool ignoreTimeScale_ = false;
    std::function<void()> onComplete_;
};

class TweenSystem final : public System {
public:
    TweenSystem();
    ~TweenSystem() override;

    // The world's tween system, added to it on first use.
    static TweenSystem& of(World& world);

    // Position in world space, or in the parent's space.
    TweenId moveTo(GameObject& go, Vector3 position, float duration, TweenOptions options = {});
    TweenId moveToLocal(GameObject& go, Vector3 localPosition, float duration, TweenOptions options = {});
    // Along straight segments from where the object is through every point in order, ending
    // on the last one; progress is spread over the segments by length. An empty list logs an
    // error and starts nothing.
    TweenId movePath(GameObject& go, std::vector<Vector3> points, bool local, float duration,
                     TweenOptions options = {});
    TweenId scaleTo(GameObject& go, Vector3 localScale, float duration, TweenOptions options = {});
    // Local rotation to a target, the shorter way round.
    TweenId rotateTo(GameObject& go, Quaternion localRotation, float duration, TweenOptions options = {});
    TweenId rotateTo(GameObject& go, float angle, Vector3 axis, float duration, TweenOptions options = {});
    // Turns by `angle` degrees about the object's own `axis` (whole turns included).
    TweenId rotateBy(GameObject& go, float angle, Vector3 axis, float duration, TweenOptions options = {});
    // Random rotation offsets of up to `amount` degrees per axis, dying away linearly and
    // ending on the rotation the shake started from. The ease option is not used.
    TweenId shakeRotation(GameObject& go, Vector3 amount, float duration, TweenOptions options = {});
    // Colour, or only the alpha (red, green and blue kept), of every image and text on the
    // object. An object with neither logs an error and starts nothing.
    TweenId colorTo(GameObject& go, Color color, float duration, TweenOptions options = {});
    TweenId alphaTo(GameObject& go, float alpha, float duration, TweenOptions options = {});
    // The object's RectTransform size; none logs an error and starts nothing.
    TweenId sizeTo(GameObject& go, Vector2 sizeDelta, float duration, TweenOptions options = {});
    // Plain values handed to `onUpdate` on every step (including the first and the last).
    TweenId value(GameObject& owner, float from, float to, float duration, std::function<void(float)> onUpdate,
                  TweenOptions options = {});
    TweenId value(GameObject& owner, Vector2 from, Vector2 to, float duration,
                  std::function<void(Vector2)> onUpdate, TweenOptions options = {});

    // Ends tweens at once, without completion (also one already finished in this frame whose
    // completion is still to come).
    void cancel(TweenId id);
    void cancel(const GameObject& go);
    void cancelAll();
    void pauseAll();
    void resumeAll();

    // Still to run or complete (paused ones included).
    bool isRunning(TweenId id) const;
    bool isPaused(TweenId id) const;
    int count(const GameObject& go) const;
    int count() const;

    void afterUpdate() override;

    struct Track;  // what a tween animates; defined with the tracks

private:
    enum class State { Running, Finished, Cancelled };
    struct Tween {
        TweenId id = 0;
        Ref<GameObject> target;
        std::unique_ptr<Track> track;
        EaseCurve ease = kDefaultEase;
        LoopType loop = LoopType::None;
        float duration = 0;
        bool ignoreTimeScale = false;
        std::function<void()> onComplete;
        double delayLeft = 0;
        double elapsed = 0;
        bool started = false;
        bool paused = false;
        State state = State::Running;
    };

    TweenId add(GameObject& go, std::unique_ptr<Track> track, float duration, TweenOptions options);
    // Advances one tween by dt; true when it finished in this step.
    bool advance(Tween& t, double dt);
    void apply(Tween& t, float progress);
    Tween* findTween(TweenId id);
    const Tween* findTween(TweenId id) const;
    template <class F> void forEachTween(F&& f);
    template <class F> void forEachTween(F&& f) const;

    std::vector<std::unique_ptr<Tween>> tweens_;
    std::vector<std::unique_ptr<Tween>> pending_;  // created during a pass
    std::vector<Tween*> finished_;                 // the pass's, kept for its room
    TweenId nextId_ = 1;
    bool inPass_ = false;
};

// The current world's tween system.
inline TweenSystem& tweens() { return TweenSystem::of(World::current()); }

}  // namespace engine
