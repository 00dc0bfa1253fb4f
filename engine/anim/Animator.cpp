/*
 * Steps each layer of an animation graph through time, sends the clip events it passes, switches
 * states and poses the children. update() hands the frame time to advance(), which for each layer
 * moves its time, calls fireEvents() and then evaluateTransitions(); applyCurves() follows once
 * the layers are done. The graph is const; what changes while playing lives in params_ and
 * layers_, whose indices match the graph's parameters and layers, so reset() has to run whenever
 * controller_ changes. State changes go through enter(), which raises the serial that fireEvents()
 * watches.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
// A clip far shorter than a frame would otherwise make one step walk through millions of
// loops; beyond this many, only the latest loops of the step send their events.
constexpr long kMaxLoopsPerStep = 64;

const std::string& noName() {
    static const std::string empty;
    return empty;
}
}  // namespace

// The setting is copied once, so a later change to the world's settings does not reach existing
// animators. Without a current world, sampleCurves_ stays true.
Animator::Animator() {
    setExecutionOrder(kExecutionOrder);
    if (World::hasCurrent()) sampleCurves_ = World::current().service<AnimatorSettings>().sampleCurves;
}

Animator::Animator(std::shared_ptr<const AnimatorController> controller) : Animator() {
    setController(std::move(controller));
}

void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    reset();
}

// A failed load returns before setController(), so the graph that was playing goes on untouched.
bool Animator::loadController(std::string_view resourcePath) {
    auto graph = AnimatorController::load(resourcePath);
    if (!graph) return false;
    setController(std::move(graph));
    return true;
}

// Both lists are emptied before the test for a graph, so setting a null graph leaves no stale
// layers and layerCount() becomes 0.
void Animator::reset() {
    params_.clear();
    layers_.clear();
    if (!controller_) return;
    for (const auto& p : controller_->parameters()) params_.push_back(Param{p.defaultFloat, p.defaultInt, p.defaultBool});
    layers_.resize(controller_->layers().size());
    for (std::size_t i = 0; i < layers_.size(); ++i) enter(i, controller_->layers()[i].defaultState, 0);
}

// l.state has to be set before stateOf() is called, because stateOf() reads it. A normalizedTime
// of 0.25 on a state of length 2 starts at 0.5 seconds. The serial rises even when the layer
// re-enters its current state, and clearing the bindings makes applyCurves() look up the children
// again.
void Animator::enter(std::size_t layer, int state, float normalizedTime) {
    LayerState& l = layers_[layer];
    l.state = state;
    const AnimatorState* s = stateOf(layer);
    l.time = s ? static_cast<double>(normalizedTime) * s->length : 0.0;
    l.fresh = true;
    ++l.serial;
    l.bindings.clear();
    l.bound = false;
}

// The pointer leads into the graph, so it is valid only while that graph is kept alive.
const AnimatorState* Animator::stateOf(std::size_t layer) const {
    if (!controller_ || layer >= layers_.size()) return nullptr;
    const auto& states = controller_->layers()[layer].states;
    int s = layers_[layer].state;
    return s >= 0 && s < static_cast<int>(states.size()) ? &states[static_cast<std::size_t>(s)] : nullptr;
}

void Animator::warnOnce(const std::string& key, const std::string& message) const {
    if (!warned_.insert(key).second) return;
    log::warning("Animator on \"{}\": {}", gameObject().name(), message);
}

// --- parameters -------------------------------------------------------------------------

namespace {
const char* typeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}
}  // namespace

// The index of parameter `name` when it exists with `type` (a bool read also takes a
// trigger); -1 and one warning per name otherwise.
int Animator::param(std::string_view name, AnimatorParameterType type, const char* action) const {
    int i = controller_ ? controller_->findParameter(name) : -1;
    if (i < 0) {
        warnOnce("parameter:" + std::string(name), "parameter \"" + std::string(name) + "\" does not exist");
        return -1;
    }
    AnimatorParameterType actual = controller_->parameters()[static_cast<std::size_t>(i)].type;
    // The action text decides here, not only in the message: getBool may read a trigger, while
    // setBool on one is refused. string_view makes this compare characters, not pointers.
    bool fits = actual == type || (type == AnimatorParameterType::Bool && actual == AnimatorParameterType::Trigger &&
                                   std::string_view(action) == "getBool");
    if (!fits) {
        warnOnce("type:" + std::string(name), std::string(action) + " on " + typeName(actual) + " parameter \"" +
                                                  std::string(name) + "\"");
        return -1;
    }
    return i;
}

// Setters only store the value; no state switches until the next advance() tests the conditions.
// When param() gives -1, nothing is stored.
void Animator::setBool(std::string_view name, bool value) {
    if (int i = param(name, AnimatorParameterType::Bool, "setBool"); i >= 0) params_[static_cast<std::size_t>(i)].b = value;
}
bool Animator::getBool(std::string_view name) const {
    int i = param(name, AnimatorParameterType::Bool, "getBool");
    return i >= 0 && params_[static_cast<std::size_t>(i)].b;
}
void Animator::setInteger(std::string_view name, int value) {
    if (int i = param(name, AnimatorParameterType::Int, "setInteger"); i >= 0) params_[static_cast<std::size_t>(i)].i = value;
}
int Animator::getInteger(std::string_view name) const {
    int i = param(name, AnimatorParameterType::Int, "getInteger");
    return i >= 0 ? params_[static_cast<std::size_t>(i)].i : 0;
}
void Animator::setFloat(std::string_view name, float value) {
    if (int i = param(name, AnimatorParameterType::Float, "setFloat"); i >= 0) params_[static_cast<std::size_t>(i)].f = value;
}
float Animator::getFloat(std::string_view name) const {
    int i = param(name, AnimatorParameterType::Float, "getFloat");
    return i >= 0 ? params_[static_cast<std::size_t>(i)].f : 0.0f;
}
// A trigger shares the field b with bools. It stays raised across steps until a transition that
// tests it is taken, resetTrigger() lowers it or reset() starts over.
void Animator::setTrigger(std::string_view name) {
    if (int i = param(name, AnimatorParameterType::Trigger, "setTrigger"); i >= 0) params_[static_cast<std::size_t>(i)].b = true;
}
void Animator::resetTrigger(std::string_view name) {
    if (int i = param(name, AnimatorParameterType::Trigger, "resetTrigger"); i >= 0)
        params_[static_cast<std::size_t>(i)].b = false;
}
bool Animator::hasParameter(std::string_view name) const { return controller_ && controller_->findParameter(name) >= 0; }

// --- states -------------------------------------------------------------------------------

void Animator::play(std::string_view stateName, int layer, float normalizedTime) {
    if (!controller_) {
        warnOnce("state:" + std::string(stateName), "no graph to play \"" + std::string(stateName) + "\"");
        return;
    }
    const auto& defs = controller_->layers();
    if (layer >= static_cast<int>(defs.size())) {
        warnOnce("layer:" + std::to_string(layer), "no layer " + std::to_string(layer));
        return;
    }
    int state = -1;
    if (layer < 0) {
        // The search stops at the first layer that has the state and stores its index in layer. If
        // none has it, state stays negative and the test below returns before layer is used.
        for (std::size_t i = 0; i < defs.size() && state < 0; ++i)
            if ((state = defs[i].findState(stateName)) >= 0) layer = static_cast<int>(i);
    } else {
        state = defs[static_cast<std::size_t>(layer)].findState(stateName);
    }
    if (state < 0) {
        warnOnce("state:" + std::string(stateName), "state \"" + std::string(stateName) + "\" does not exist");
        return;
    }
    // The negated comparison catches NaN as well as negative values; infinity needs the second
    // test. All of them start at 0.
    if (!(normalizedTime >= 0) || !std::isfinite(normalizedTime)) normalizedTime = 0;
    enter(static_cast<std::size_t>(layer), state, normalizedTime);
}

AnimatorStateInfo Animator::getCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) {
        warnOnce("layer:" + std::to_string(layer), "no layer " + std::to_string(layer));
        return {};
    }
    const AnimatorState* s = stateOf(static_cast<std::size_t>(layer));
    if (!s) return {};
    AnimatorStateInfo info;
    info.name = s->name;
    info.length = s->length;
    info.speed = s->speed;
    info.loop = s->loop;
    // Time is neither wrapped nor clamped at the end: 5 seconds into a state of length 2 gives
    // 2.5, and states that do not loop go past 1 too.
    info.normalizedTime = static_cast<float>(layers_[static_cast<std::size_t>(layer)].time / s->length);
    return info;
}

const std::string& Animator::currentStateName(int layer) const {
    const AnimatorState* s = layer >= 0 ? stateOf(static_cast<std::size_t>(layer)) : nullptr;
    return s ? s->name : noName();
}

bool Animator::hasState(int layer, std::string_view stateName) const {
    if (!controller_ || layer < 0 || layer >= layerCount()) return false;
    return controller_->layers()[static_cast<std::size_t>(layer)].findState(stateName) >= 0;
}

int Animator::getLayerIndex(std::string_view layerName) const {
    return controller_ ? controller_->findLayer(layerName) : -1;
}

// --- stepping ---------------------------------------------------------------------------

void Animator::onEnable() {
    if (wasDisabled_ && !keepStateOnDisable) reset();
    wasDisabled_ = false;
}

void Animator::onDisable() { wasDisabled_ = true; }

void Animator::update() {
    advance(updateMode_ == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void Animator::advance(float deltaTime) {
    if (!controller_) return;
    // A receiver may replace the graph; the one stepped now stays alive until the step ends.
    auto graph = controller_;
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        const AnimatorState* s = stateOf(i);
        if (!s) continue;
        LayerState& l = layers_[i];
        double step = static_cast<double>(deltaTime) * speed_ * s->speed;
        // The window takes l.fresh before it is cleared below; otherwise an event at the state's
        // start time would be missed on entry.
        Step window{l.time, l.time, l.fresh};
        if (step > 0) {
            window.t1 = l.time + step;
            // Time is stored before the events go out, so receivers read the new time and a play()
            // made by one of them is not overwritten afterwards.
            l.time = window.t1;
            l.fresh = false;
            AfterEvents after = fireEvents(i, window);
            if (after == AfterEvents::Stop) return;
            // The window describes the state that was left, so it must not be used to test the
            // transitions of the new one.
            if (after == AfterEvents::SkipLayer) continue;
        } else if (step < 0) {
            // Playing backwards stops at 0, for looping states too. The window shrinks to one
            // point and no events are sent.
            l.time = std::max(0.0, l.time + step);
            window.t0 = window.t1 = l.time;
        }
        evaluateTransitions(i, window);
    }
    // Curves run after the transitions, so a state entered in this step is already the one that
    // poses the children. Layers are applied in index order.
    if (sampleCurves_)
        for (std::size_t i = 0; i < layers_.size(); ++i) applyCurves(i);
}

Animator::AfterEvents Animator::fireEvents(std::size_t layer, const Step& step) {
    const AnimatorState* s = stateOf(layer);
    const AnimationClip* clip = s ? controller_->clip(s->clip) : nullptr;
    if (!clip || clip->events.empty()) return AfterEvents::Continue;
    // Holding the graph keeps the clip and its events alive while receivers run.
    const auto graph = controller_;
    const std::uint64_t serial = layers_[layer].serial;
    const double len = clip->length;
    // The start is exclusive except in the first step after entering, and the end is inclusive. An
    // event exactly on the border of two steps is therefore sent by the first and not repeated by
    // the second.
    auto due = [&](double at) { return (step.inclusiveStart ? at >= step.t0 : at > step.t0) && at <= step.t1; };
    long first = 0, last = 0;
    if (s->loop) {
        // With a clip length of 2, a step from 1.5 to 4.2 visits loops 0 to 2. An event at 0.5 is
        // tried at 0.5, 2.5 and 4.5, and only 2.5 lies in the window. Without looping, only loop 0
        // is tried.
        first = static_cast<long>(std::floor(step.t0 / len));
        last = static_cast<long>(std::floor(step.t1 / len));
        first = std::max(first, last - kMaxLoopsPerStep);
    }
    for (long k = first; k <= last; ++k) {
        for (const AnimationEvent& e : clip->events) {
            if (!due(static_cast<double>(k) * len + e.time)) continue;
            Args args;
            if (!std::holds_alternative<std::monostate>(e.argument)) args.push_back(e.argument);
            gameObject().sendMessage(e.function, args);
            // Tested after each message, since a receiver can change the graph or the state. The
            // graph comes before the serial because a new graph may have fewer layers, which would
            // put layer out of range.
            if (!isActiveAndEnabled() || controller_ != graph) return AfterEvents::Stop;
            if (layers_[layer].serial != serial) return AfterEvents::SkipLayer;
        }
    }
    return AfterEvents::Continue;
}

// An empty list holds, which leaves such a transition to its exit time alone. Nothing is consumed
// here, so a transition that is not taken keeps its triggers raised.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
    const auto& defs = controller_->parameters();
    for (const AnimatorCondition& c : t.conditions) {
        const Param& p = params_[static_cast<std::size_t>(c.parameter)];
        bool holds = false;
        switch (defs[static_cast<std::size_t>(c.parameter)].type) {
            case AnimatorParameterType::Bool:
            case AnimatorParameterType::Trigger:
                holds = c.mode == AnimatorConditionMode::IfNot ? !p.b : p.b;
                break;
            case AnimatorParameterType::Int: {
                int v = static_cast<int>(c.threshold);
                switch (c.mode) {
                    case AnimatorConditionMode::Equals: holds = p.i == v; break;
                    case AnimatorConditionMode::NotEquals: holds = p.i != v; break;
                    case AnimatorConditionMode::Greater: holds = p.i > v; break;
                    case AnimatorConditionMode::Less: holds = p.i < v; break;
                    default: break;
                }
                break;
            }
            case AnimatorParameterType::Float:
                holds = c.mode == AnimatorConditionMode::Greater ? p.f > c.threshold
                        : c.mode == AnimatorConditionMode::Less  ? p.f < c.threshold
                                                                 : false;
                break;
        }
        if (!holds) return false;
    }
    return true;
}

bool Animator::exitTimeReached(const AnimatorTransition& t, const AnimatorState& s, const Step& step) const {
    if (!t.hasExitTime) return true;
    const double n0 = step.t0 / s.length, n1 = step.t1 / s.length;
    if (s.loop && t.exitTime < 1) {
        // Once in every loop, in the step that passes the exit time's fraction.
        if (!(step.t1 > step.t0)) return false;
        // With an exit time of 0.75, a step from 1.5 to 1.8 loops gives ceil(0.75) + 0.75 = 1.75,
        // which is reached. The next step, from 1.8, gets 2.75 and has to wait.
        double threshold = std::ceil(n0 - t.exitTime) + t.exitTime;
        // A step that starts exactly at 1.75 would get 1.75 again, although the step before
        // already reached it, so the threshold moves to 2.75.
        if (!step.inclusiveStart && threshold <= n0) threshold += 1;
        return threshold <= n1;
    }
    // Here only the end of the window counts. Past the exit time this stays true, so a condition
    // that comes to hold later can still let the transition through.
    return n1 >= t.exitTime;
}

void Animator::evaluateTransitions(std::size_t layer, const Step& step) {
    const AnimatorLayer& def = controller_->layers()[layer];
    const AnimatorState* s = stateOf(layer);
    const AnimatorTransition* chosen = nullptr;
    for (const AnimatorTransition& t : def.anyStateTransitions) {
        // Without this, a bool that stays true would restart the destination state in every step.
        if (!t.canTransitionToSelf && t.destination == layers_[layer].state) continue;
        if (conditionsHold(t)) {
            chosen = &t;
            break;
        }
    }
    if (!chosen && s)
        for (const AnimatorTransition& t : s->transitions)
            if (exitTimeReached(t, *s, step) && conditionsHold(t)) {
                chosen = &t;
                break;
            }
    if (!chosen) return;
    // Parameters are shared by the layers, so a trigger consumed here is already down when later
    // layers are tested in the same step.
    for (const AnimatorCondition& c : chosen->conditions)
        if (controller_->parameters()[static_cast<std::size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
            params_[static_cast<std::size_t>(c.parameter)].b = false;
    enter(layer, chosen->destination, chosen->offset);
}

void Animator::applyCurves(std::size_t layer) {
    const AnimatorState* s = stateOf(layer);
    const AnimationClip* clip = s ? controller_->clip(s->clip) : nullptr;
    if (!clip || clip->curves.empty()) return;
    LayerState& l = layers_[layer];
    if (!l.bound) {
        // The lookup runs once per entered state, even when a child is missing. A child added
        // later is found only after the state is entered again.
        l.bound = true;
        l.bindings.clear();
        for (const TransformCurve& c : clip->curves) {
            Transform* target = c.path.empty() ? &transform() : transform().find(c.path);
            if (!target) warnOnce("path:" + c.path, "no child \"" + c.path + "\" for clip \"" + clip->name + "\"");
            // A missing child still gets an entry, because bindings and curves are matched by
            // index below.
            l.bindings.emplace_back(target);
        }
    }
    // With a clip length of 2, a looping state 5 seconds in is sampled at 1; without looping it
    // holds the pose at 2.
    double t = s->loop ? std::fmod(l.time, static_cast<double>(clip->length)) : std::min(l.time, double(clip->length));
    for (std::size_t i = 0; i < clip->curves.size(); ++i)
        if (Transform* target = l.bindings[i].get()) clip->curves[i].apply(*target, static_cast<float>(t));
}

}  // namespace engine
