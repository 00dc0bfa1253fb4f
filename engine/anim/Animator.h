#pragma once
// Plays an animation graph (AnimatorController) on its object.
//
// Each update, per layer in order: the current state's time advances by the frame time ×
// the animator's speed × the state's speed; the clip events passed in that step are sent to
// the object (gameObject().sendMessage), each once per crossing, loops included; then the
// layer's transitions are evaluated once, any-state transitions first and then the current
// state's, in authored order: the first whose conditions hold switches the layer to its
// destination at once (the triggers it tested are consumed). Curves of the current states are
// then applied to the named children unless curve sampling is off.
//
// The animator steps late in the frame (after the game's own update callbacks), so that
// parameters set in a frame are seen in that same frame and the state that results is read
// by game code in the next.
//
// Time scale 0 (or speed 0) freezes time: no event fires and no exit time is reached, while
// parameter transitions still switch states. As on the engine the game was made for, an
// object that is deactivated and activated again starts over from its default states and
// parameter values, unless keepStateOnDisable is set.
//
// Unknown parameter, state and layer names log one warning per name and do nothing.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class Transform;

// What a layer is playing.
struct AnimatorStateInfo {
    std::string name;          // the state's name; empty when there is none
    float normalizedTime = 0;  // state time / length; the integer part counts loops
    float length = 0;          // seconds of one pass of the clip
    float speed = 1;           // the state's speed multiplier
    bool loop = false;
    bool isName(std::string_view stateName) const { return !name.empty() && name == stateName; }
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

// Settings shared by every animator of a world (World::service<AnimatorSettings>()).
struct AnimatorSettings {
    // Headless runs have nothing to look at the poses; they may skip the curves.
    bool sampleCurves = true;
};

class Animator : public Component {
public:
    static constexpr int kExecutionOrder = 10000;

    Animator();
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    // A new graph starts over from its default states and parameter values.
    void setController(std::shared_ptr<const AnimatorController> controller);
    // The graph at a resource path (AnimatorController::load); false when it cannot be read.
    bool loadController(std::string_view resourcePath);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    // --- parameters ---
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool hasParameter(std::string_view name) const;

    // --- playback ---
    float speed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }
    AnimatorUpdateMode updateMode() const { return updateMode_; }
    void setUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }
    // Whether curves move the children; new animators take the world's AnimatorSettings.
    bool sampleCurves() const { return sampleCurves_; }
    void setSampleCurves(bool on) { sampleCurves_ = on; }
    bool keepStateOnDisable = false;

    // Switches `layer` (-1: the first layer that has the state) to `stateName` from
    // `normalizedTime` (from its start by default), at once.
    void play(std::string_view stateName, int layer = -1, float normalizedTime = 0);
    AnimatorStateInfo getCurrentAnimatorStateInfo(int layer) const;
    // The current state's name on `layer`; empty without a graph or for an unknown layer.
    const std::string& currentStateName(int layer = 0) const;
    bool hasState(int layer, std::string_view stateName) const;
    int layerCount() const { return static_cast<int>(layers_.size()); }
    int getLayerIndex(std::string_view layerName) const;
    // Transitions switch at once, so a layer is never between two states.
    bool isInTransition(int /*layer*/) const { return false; }

    // Advances by `deltaTime` seconds of frame time as update() does with the frame's time.
    void advance(float deltaTime);

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    struct Param {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct LayerState {
        int state = -1;
        double time = 0;         // seconds into the state
        bool fresh = true;       // no step since the state was entered: events at its start time are due
        std::uint64_t serial = 0;  // changes whenever the layer enters a state
        std::vector<Ref<Transform>> bindings;  // one per curve of the current clip
        bool bound = false;
    };
    struct Step {
        double t0 = 0, t1 = 0;
        bool inclusiveStart = false;
    };

    void reset();
    void enter(std::size_t layer, int state, float normalizedTime);
    const AnimatorState* stateOf(std::size_t layer) const;
    int param(std::string_view name, AnimatorParameterType type, const char* action) const;
    void warnOnce(const std::string& key, const std::string& message) const;
    // What an event receiver left of the animator: events and transitions go on only when
    // it left the layer in its state and the animator running.
    enum class AfterEvents { Continue, SkipLayer, Stop };
    AfterEvents fireEvents(std::size_t layer, const Step& step);
    bool conditionsHold(const AnimatorTransition& t) const;
    bool exitTimeReached(const AnimatorTransition& t, const AnimatorState& s, const Step& step) const;
    void evaluateTransitions(std::size_t layer, const Step& step);
    void applyCurves(std::size_t layer);

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Param> params_;
    std::vector<LayerState> layers_;
    float speed_ = 1;
    AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
    bool sampleCurves_ = true;
    bool wasDisabled_ = false;
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
