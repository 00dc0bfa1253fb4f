/*
 * Runs every tween of a world. The public starters wrap the animated property in a Track, and
 * `add` stores it with its timing as a Tween. Once per frame `afterUpdate` calls `advance` on each
 * running tween, which spends the delay, lets the track read its start value, turns elapsed time
 * into progress and passes it through the ease curve to the track. Completions follow, then ended
 * tweens are erased and those created during the pass join the list. Cancelling only changes a
 * tween's state, so callbacks may cancel or create tweens while the lists are being walked.
 */
#include "engine/anim/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Frame times add up in float steps; a tween due at exactly its end time must not wait a
// further frame for a rounding error.
constexpr double kTimeEpsilon = 1e-6;

// Runs a user callback or track step and logs whatever it throws. Nothing may escape into
// `afterUpdate`: the remaining tweens would miss their step and `inPass_` would stay true, sending
// later tweens to `pending_`. A null `go` is logged as "?".
template <class F>
void guarded(const char* what, const GameObject* go, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        log::error("tween {} on '{}' failed: {}", what, go ? go->name() : std::string("?"), e.what());
    } catch (...) {
        log::error("tween {} on '{}' failed", what, go ? go->name() : std::string("?"));
    }
}

// A track must use the same `local` flag here and in `writePosition`, or it would read its start
// in one space and write in the other.
Vector3 readPosition(const Transform& t, bool local) { return local ? t.localPosition() : t.position(); }
void writePosition(Transform& t, Vector3 p, bool local) {
    if (local)
        t.setLocalPosition(p);
    else
        t.setPosition(p);
}

}  // namespace

// The match is exact and case-sensitive: "pingpong" gives nothing.
std::optional<LoopType> loopTypeFromName(std::string_view name) {
    if (name == "none") return LoopType::None;
    if (name == "loop") return LoopType::Loop;
    if (name == "pingPong") return LoopType::PingPong;
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------
// Tracks: what one tween animates. begin() reads the start values when the delay is over;
// apply() writes the value at an eased fraction (`raw` is the uneased progress).

struct TweenSystem::Track {
    // Tweens own their track through a pointer to this base, so the destructor has to be virtual.
    virtual ~Track() = default;
    // Called once per tween, not once per cycle: looping tweens replay from the start value read
    // here.
    virtual void begin(GameObject& go) = 0;
    // `eased` may lie outside [0, 1] for overshooting curves, so the tracks interpolate unclamped.
    virtual void apply(GameObject& go, float eased, float raw) = 0;
};

namespace {

using Track = TweenSystem::Track;

// Writes the whole position on each step, so movement made by other code while the tween runs is
// overwritten.
class PositionTrack final : public Track {
public:
    PositionTrack(Vector3 to, bool local) : to_(to), local_(local) {}
    void begin(GameObject& go) override { from_ = readPosition(go.transform(), local_); }
    void apply(GameObject& go, float e, float) override {
        writePosition(go.transform(), Vector3::LerpUnclamped(from_, to_, e), local_);
    }

private:
    Vector3 from_, to_;
    bool local_;
};

// Follows a polyline. `nodes_` is the start position followed by the given points, and
// `lengths_[i]` is the distance along the path up to node i, so both vectors have the same size
// and `lengths_[0]` is 0.
class PathTrack final : public Track {
public:
    PathTrack(std::vector<Vector3> points, bool local) : points_(std::move(points)), local_(local) {}
    void begin(GameObject& go) override {
        nodes_.clear();
        nodes_.push_back(readPosition(go.transform(), local_));
        nodes_.insert(nodes_.end(), points_.begin(), points_.end());
        lengths_.assign(1, 0.0f);
        for (std::size_t i = 1; i < nodes_.size(); ++i)
            lengths_.push_back(lengths_.back() + Vector3::Distance(nodes_[i - 1], nodes_[i]));
    }
    void apply(GameObject& go, float e, float) override { writePosition(go.transform(), at(e), local_); }

private:
    // Finds the segment holding distance e * total and interpolates inside it. With lengths {0, 2,
    // 6}, e = 0.5 gives s = 3, which lies in segment 2 at (3 - 2) / 4 = 0.25. With e = 1.1, s =
    // 6.6 stays in segment 2 at 1.15, past the last node. Needs at least two nodes, which
    // `movePath` ensures by refusing an empty list.
    Vector3 at(float e) const {
        float total = lengths_.back();
        // All points coincide with the start, so there is no length to divide by.
        if (total <= 0) return nodes_.back();
        float s = e * total;
        // Past either end the first or last segment is extended, so overshooting curves
        // overshoot along the path's direction.
        std::size_t seg = 1;
        while (seg + 1 < nodes_.size() && s > lengths_[seg]) ++seg;
        float a = lengths_[seg - 1], b = lengths_[seg];
        // Reached when the first or last segment has no length, for example when the last point is
        // given twice and the curve overshoots. There is no direction to extend, so the position
        // holds at the node.
        if (b - a <= 0) return nodes_[seg];
        return Vector3::LerpUnclamped(nodes_[seg - 1], nodes_[seg], (s - a) / (b - a));
    }

    std::vector<Vector3> points_;
    std::vector<Vector3> nodes_;
    std::vector<float> lengths_;
    bool local_;
};

class ScaleTrack final : public Track {
public:
    explicit ScaleTrack(Vector3 to) : to_(to) {}
    void begin(GameObject& go) override { from_ = go.transform().localScale(); }
    void apply(GameObject& go, float e, float) override {
        go.transform().setLocalScale(Vector3::LerpUnclamped(from_, to_, e));
    }

private:
    Vector3 from_, to_;
};

// Interpolates between two orientations, so it cannot express whole turns; `RotateByTrack` can.
class RotateToTrack final : public Track {
public:
    explicit RotateToTrack(Quaternion to) : to_(to) {}
    void begin(GameObject& go) override { from_ = go.transform().localRotation(); }
    void apply(GameObject& go, float e, float) override {
        go.transform().setLocalRotation(Quaternion::SlerpUnclamped(from_, to_, e));
    }

private:
    Quaternion from_, to_;
};

// Scales the angle instead of interpolating towards an end rotation. A turn of 360 degrees ends on
// the rotation it began with, so interpolating between the two would show no movement; here e =
// 0.5 gives 180 degrees. Multiplying on the right of `from_` makes the axis the object's own.
class RotateByTrack final : public Track {
public:
    RotateByTrack(float angle, Vector3 axis) : angle_(angle), axis_(axis) {}
    void begin(GameObject& go) override { from_ = go.transform().localRotation(); }
    void apply(GameObject& go, float e, float) override {
        go.transform().setLocalRotation(from_ * Quaternion::AngleAxis(angle_ * e, axis_));
    }

private:
    float angle_;
    Vector3 axis_;
    Quaternion from_;
};

// Each step draws a fresh offset from the start rotation, not from the previous step, so the shake
// cannot drift. The range shrinks with uneased progress: an amount of 10 at raw = 0.25 leaves
// 0.75, so offsets stay within 7.5 degrees either way.
class ShakeTrack final : public Track {
public:
    explicit ShakeTrack(Vector3 amount) : amount_(amount) {}
    void begin(GameObject& go) override { from_ = go.transform().localRotation(); }
    void apply(GameObject& go, float, float raw) override {
        float left = 1 - raw;
        if (left <= 0) {
            go.transform().setLocalRotation(from_);
            return;
        }
        Random& rng = go.world().random();
        Vector3 offset{rng.range(-1.0f, 1.0f) * amount_.x * left, rng.range(-1.0f, 1.0f) * amount_.y * left,
                       rng.range(-1.0f, 1.0f) * amount_.z * left};
        go.transform().setLocalRotation(from_ * Quaternion::Euler(offset));
    }

private:
    Vector3 amount_;
    Quaternion from_;
};

// Remembers a start colour for each graphic found when the tween begins, so graphics of different
// colours each fade from their own. Graphics added later are not touched, and destroyed ones are
// skipped through their Ref.
class ColorTrack final : public Track {
public:
    ColorTrack(Color to, bool alphaOnly) : to_(to), alphaOnly_(alphaOnly) {}
    void begin(GameObject& go) override {
        graphics_.clear();
        for (Graphic* g : go.getComponents<Graphic>()) graphics_.push_back({Ref<Graphic>(g), g->color()});
    }
    void apply(GameObject&, float e, float) override {
        for (auto& [ref, from] : graphics_) {
            Graphic* g = ref.get();
            if (!g) continue;
            // Starts from the present colour so that an alpha tween leaves red, green and blue
            // alone, even if other code changes them meanwhile.
            Color c = g->color();
            if (!alphaOnly_) {
                c.r = Mathf::LerpUnclamped(from.r, to_.r, e);
                c.g = Mathf::LerpUnclamped(from.g, to_.g, e);
                c.b = Mathf::LerpUnclamped(from.b, to_.b, e);
            }
            c.a = Mathf::LerpUnclamped(from.a, to_.a, e);
            g->setColor(c);
        }
    }

private:
    Color to_;
    bool alphaOnly_;
    std::vector<std::pair<Ref<Graphic>, Color>> graphics_;
};

// `sizeTo` checks for the RectTransform at creation, but it is looked up again here after the
// delay and may be gone by then. The steps then do nothing, while the tween still runs to its end
// and completes.
class SizeTrack final : public Track {
public:
    explicit SizeTrack(Vector2 to) : to_(to) {}
    void begin(GameObject& go) override {
        rect_.reset(go.getComponent<RectTransform>());
        if (rect_) from_ = rect_->sizeDelta;
    }
    void apply(GameObject&, float e, float) override {
        if (RectTransform* r = rect_.get()) r->sizeDelta = from_ + (to_ - from_) * e;
    }

private:
    Vector2 from_, to_;
    Ref<RectTransform> rect_;
};

// Both ends are fixed at creation, so `begin` has nothing to read. An empty callback is allowed,
// which makes the tween a plain timer.
class FloatTrack final : public Track {
public:
    FloatTrack(float from, float to, std::function<void(float)> fn) : from_(from), to_(to), fn_(std::move(fn)) {}
    void begin(GameObject&) override {}
    void apply(GameObject&, float e, float) override {
        if (fn_) fn_(Mathf::LerpUnclamped(from_, to_, e));
    }

private:
    float from_, to_;
    std::function<void(float)> fn_;
};

class Vector2Track final : public Track {
public:
    Vector2Track(Vector2 from, Vector2 to, std::function<void(Vector2)> fn)
        : from_(from), to_(to), fn_(std::move(fn)) {}
    void begin(GameObject&) override {}
    void apply(GameObject&, float e, float) override {
        if (fn_) fn_(from_ + (to_ - from_) * e);
    }

private:
    Vector2 from_, to_;
    std::function<void(Vector2)> fn_;
};

}  // namespace

// ---------------------------------------------------------------------------------------

TweenSystem::TweenSystem() = default;
// Defined here and not in the header because destroying a Tween deletes its Track, which is a
// complete type only in this file.
TweenSystem::~TweenSystem() = default;

// The reference is taken before ownership moves to the world; moving the unique_ptr leaves the
// object at the same address.
TweenSystem& TweenSystem::of(World& world) {
    if (auto* s = world.system<TweenSystem>()) return *s;
    auto owned = std::make_unique<TweenSystem>();
    TweenSystem& ref = *owned;
    world.addSystem(std::move(owned));
    return ref;
}

// Every starter ends here. Negative durations and delays become 0, and ids count up from 1, so 0
// stays free to mean that nothing was started.
TweenId TweenSystem::add(GameObject& go, std::unique_ptr<Track> track, float duration, TweenOptions options) {
    auto t = std::make_unique<Tween>();
    t->id = nextId_++;
    t->target.reset(&go);
    t->track = std::move(track);
    t->ease = options.ease_;
    t->loop = options.loop_;
    t->duration = std::max(0.0f, duration);
    t->ignoreTimeScale = options.ignoreTimeScale_;
    t->onComplete = std::move(options.onComplete_);
    t->delayLeft = std::max(0.0f, options.delay_);
    // The id is copied first because `t` is moved away on the next line. During a pass the tween
    // goes to `pending_`, since growing `tweens_` would invalidate the loop in `afterUpdate`.
    TweenId id = t->id;
    (inPass_ ? pending_ : tweens_).push_back(std::move(t));
    return id;
}

TweenId TweenSystem::moveTo(GameObject& go, Vector3 position, float duration, TweenOptions options) {
    return add(go, std::make_unique<PositionTrack>(position, false), duration, std::move(options));
}

TweenId TweenSystem::moveToLocal(GameObject& go, Vector3 localPosition, float duration, TweenOptions options) {
    return add(go, std::make_unique<PositionTrack>(localPosition, true), duration, std::move(options));
}

TweenId TweenSystem::movePath(GameObject& go, std::vector<Vector3> points, bool local, float duration,
                              TweenOptions options) {
    // `PathTrack` needs at least one point besides the start to form a segment.
    if (points.empty()) {
        log::error("movePath of '{}' has no points", go.name());
        return 0;
    }
    return add(go, std::make_unique<PathTrack>(std::move(points), local), duration, std::move(options));
}

TweenId TweenSystem::scaleTo(GameObject& go, Vector3 localScale, float duration, TweenOptions options) {
    return add(go, std::make_unique<ScaleTrack>(localScale), duration, std::move(options));
}

TweenId TweenSystem::rotateTo(GameObject& go, Quaternion localRotation, float duration, TweenOptions options) {
    return add(go, std::make_unique<RotateToTrack>(localRotation.normalized()), duration, std::move(options));
}

// The angle becomes a plain target orientation, so whole turns are lost: 360 degrees means the
// unrotated orientation. Use `rotateBy` for spins.
TweenId TweenSystem::rotateTo(GameObject& go, float angle, Vector3 axis, float duration, TweenOptions options) {
    return rotateTo(go, Quaternion::AngleAxis(angle, axis), duration, std::move(options));
}

TweenId TweenSystem::rotateBy(GameObject& go, float angle, Vector3 axis, float duration, TweenOptions options) {
    return add(go, std::make_unique<RotateByTrack>(angle, axis), duration, std::move(options));
}

TweenId TweenSystem::shakeRotation(GameObject& go, Vector3 amount, float duration, TweenOptions options) {
    return add(go, std::make_unique<ShakeTrack>(amount), duration, std::move(options));
}

TweenId TweenSystem::colorTo(GameObject& go, Color color, float duration, TweenOptions options) {
    if (!go.getComponent<Graphic>()) {
        log::error("colorTo: '{}' has no image or text", go.name());
        return 0;
    }
    return add(go, std::make_unique<ColorTrack>(color, false), duration, std::move(options));
}

TweenId TweenSystem::alphaTo(GameObject& go, float alpha, float duration, TweenOptions options) {
    if (!go.getComponent<Graphic>()) {
        log::error("alphaTo: '{}' has no image or text", go.name());
        return 0;
    }
    // The black is only a filler: with `alphaOnly` set the track never reads red, green or blue.
    return add(go, std::make_unique<ColorTrack>(Color(0, 0, 0, alpha), true), duration, std::move(options));
}

TweenId TweenSystem::sizeTo(GameObject& go, Vector2 sizeDelta, float duration, TweenOptions options) {
    if (!go.getComponent<RectTransform>()) {
        log::error("sizeTo: '{}' has no RectTransform", go.name());
        return 0;
    }
    return add(go, std::make_unique<SizeTrack>(sizeDelta), duration, std::move(options));
}

TweenId TweenSystem::value(GameObject& owner, float from, float to, float duration,
                           std::function<void(float)> onUpdate, TweenOptions options) {
    return add(owner, std::make_unique<FloatTrack>(from, to, std::move(onUpdate)), duration, std::move(options));
}

TweenId TweenSystem::value(GameObject& owner, Vector2 from, Vector2 to, float duration,
                           std::function<void(Vector2)> onUpdate, TweenOptions options) {
    return add(owner, std::make_unique<Vector2Track>(from, to, std::move(onUpdate)), duration, std::move(options));
}

// ---------------------------------------------------------------------------------------

template <class F>
void TweenSystem::forEachTween(F&& f) {
    // Both lists are visited because a callback may cancel, pause or count tweens created earlier
    // in the same pass, which still wait in `pending_`.
    for (auto& t : tweens_) f(*t);
    for (auto& t : pending_) f(*t);
}

template <class F>
void TweenSystem::forEachTween(F&& f) const {
    for (auto& t : tweens_) f(*t);
    for (auto& t : pending_) f(*t);
}

TweenSystem::Tween* TweenSystem::findTween(TweenId id) {
    return const_cast<Tween*>(static_cast<const TweenSystem*>(this)->findTween(id));
}

// A linear search over both lists. A finished or cancelled tween is still found until the pass
// erases it, so callers check its state as well.
const TweenSystem::Tween* TweenSystem::findTween(TweenId id) const {
    if (id == 0) return nullptr;
    for (auto* list : {&tweens_, &pending_})
        for (auto& t : *list)
            if (t->id == id) return t.get();
    return nullptr;
}

// Only marks the tween; the next clean-up in `afterUpdate` erases it. Erasing here would break the
// pass when a callback cancels. Marking a Finished tween also drops its completion, because the
// state is checked again before delivery.
void TweenSystem::cancel(TweenId id) {
    if (Tween* t = findTween(id)) t->state = State::Cancelled;
}

void TweenSystem::cancel(const GameObject& go) {
    forEachTween([&](Tween& t) {
        if (t.target.get() == &go) t.state = State::Cancelled;
    });
}

void TweenSystem::cancelAll() {
    forEachTween([](Tween& t) { t.state = State::Cancelled; });
}

void TweenSystem::pauseAll() {
    forEachTween([](Tween& t) {
        if (t.state == State::Running) t.paused = true;
    });
}

void TweenSystem::resumeAll() {
    forEachTween([](Tween& t) { t.paused = false; });
}

bool TweenSystem::isRunning(TweenId id) const {
    const Tween* t = findTween(id);
    // The target is tested too, because a destroyed object's tween keeps the state Running until
    // the next pass notices.
    return t && t->state == State::Running && t->target;
}

bool TweenSystem::isPaused(TweenId id) const {
    const Tween* t = findTween(id);
    return t && t->state == State::Running && t->paused;
}

int TweenSystem::count(const GameObject& go) const {
    int n = 0;
    forEachTween([&](const Tween& t) {
        if (t.state == State::Running && t.target.get() == &go) ++n;
    });
    return n;
}

int TweenSystem::count() const {
    int n = 0;
    forEachTween([&](const Tween& t) {
        if (t.state == State::Running && t.target) ++n;
    });
    return n;
}

// Gives the track both the eased and the raw progress; does nothing once the target is destroyed.
void TweenSystem::apply(Tween& t, float progress) {
    GameObject* go = t.target.get();
    if (!go) return;
    float eased = evaluateEase(t.ease, progress);
    guarded("update", go, [&] { t.track->apply(*go, eased, progress); });
}

// Time left over from the delay counts towards the animation: with 0.1 s of delay left and dt =
// 0.25, the tween begins in this step with 0.15 s elapsed. Without that, delayed tweens would end
// late by up to a frame.
bool TweenSystem::advance(Tween& t, double dt) {
    if (t.delayLeft > 0) {
        t.delayLeft -= dt;
        if (t.delayLeft > kTimeEpsilon) return false;
        dt = std::max(0.0, -t.delayLeft);
        t.delayLeft = 0;
    }
    if (!t.started) {
        // Set before `begin` runs, so a start that throws is not repeated on the next frame.
        t.started = true;
        GameObject* go = t.target.get();
        guarded("start", go, [&] { t.track->begin(*go); });
    }
    t.elapsed += dt;
    const double d = t.duration;
    if (t.loop == LoopType::None) {
        // Testing for a zero duration first also keeps the division below from dividing by 0. The
        // last step applies exactly 1, not a ratio slightly beside it.
        if (d <= 0 || t.elapsed >= d - kTimeEpsilon) {
            apply(t, 1);
            return true;
        }
        apply(t, static_cast<float>(t.elapsed / d));
        return false;
    }
    // An endless tween without duration has no cycles to compute; it holds the end value each
    // frame and never finishes.
    if (d <= 0) {
        apply(t, 1);
        return false;
    }
    // Progress is the fraction of the current cycle. With d = 2 and 3.5 s elapsed, cycles = 1.75,
    // so "loop" applies 0.75; for "pingPong" whole = 1 is odd, a way back, so it applies 0.25. The
    // mirroring precedes the easing, so the way back retraces the same curve.
    const double cycles = t.elapsed / d;
    const double whole = std::floor(cycles);
    double frac = cycles - whole;
    if (t.loop == LoopType::PingPong && std::fmod(whole, 2.0) >= 1.0) frac = 1 - frac;
    apply(t, static_cast<float>(frac));
    return false;
}

// The order matters: step all tweens, deliver completions, erase what has ended, then take in the
// pending tweens.
void TweenSystem::afterUpdate() {
    const double scaled = Time::deltaTime();
    const double unscaled = Time::unscaledDeltaTime();
    inPass_ = true;
    std::vector<Tween*>& finished = finished_;
    finished.clear();
    for (auto& owned : tweens_) {
        Tween& t = *owned;
        if (t.state != State::Running || t.paused) continue;
        if (!t.target) {
            t.state = State::Cancelled;  // its object is gone: ends without completion
            continue;
        }
        // An update callback may have cancelled the tween in its very last step.
        if (advance(t, t.ignoreTimeScale ? unscaled : scaled) && t.state == State::Running) {
            t.state = State::Finished;
            finished.push_back(&t);
        }
    }
    // Completions after the whole pass, so that every tween of this frame has taken its step
    // before any completion starts new work.
    for (Tween* t : finished) {
        GameObject* go = t->target.get();
        // Checked again because an earlier completion in this loop may have cancelled this tween
        // or destroyed its object.
        if (t->state != State::Finished || !go || !t->onComplete) continue;
        // Moved out so that it runs at most once and whatever it captured is released right after
        // the call.
        auto fn = std::move(t->onComplete);
        t->onComplete = nullptr;
        guarded("completion", go, [&] { fn(); });
    }
    // These pointers would dangle once the tweens are erased below. `inPass_` is cleared only
    // after the completions, so tweens they create went to `pending_`.
    finished.clear();
    inPass_ = false;
    std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return t->state != State::Running; });
    // Appending keeps the list in creation order, on which the completion order rests. A pending
    // tween that was already cancelled moves over too; the next pass skips and erases it.
    for (auto& t : pending_) tweens_.push_back(std::move(t));
    pending_.clear();
}

}  // namespace engine
