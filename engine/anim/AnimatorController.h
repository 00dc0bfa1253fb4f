#pragma once
// An animation graph authored as content: parameters, clips, and layers of states joined by
// transitions with conditions on the parameters. It is immutable once read and shared by
// every Animator that plays it.
//
// The JSON form (content/anim/*.json):
//
//   { "version": 1, "name": "Kipu",
//     "parameters": [ {"name": "Jump", "type": "bool"}, {"name": "NumPose", "type": "int", "default": 0},
//                     {"name": "Hit", "type": "trigger"}, {"name": "Blend", "type": "float"} ],
//     "clips": [ {"name": "kipu_idle", "length": 1.0, "loop": true,
//                 "events": [ {"time": 0.5, "function": "step"}, {"time": 0.9, "function": "f", "int": 2} ],
//                 "curves": [ {"path": "Body", "property": "position", "keys": [[0, 0,0,0], [1, 0,1,0]]} ] } ],
//     "layers": [ { "name": "Base Layer", "defaultState": "Iddle",
//                   "states": [ { "name": "Iddle", "clip": "kipu_idle", "speed": 1, "loop": true,
//                                 "transitions": [ { "to": "Jump", "conditions": [ {"parameter": "Jump", "mode": "if"} ],
//                                                    "hasExitTime": false, "exitTime": 0.9, "duration": 0.1 } ] } ],
//                   "anyState": [ { "to": "Crash", "conditions": [...], "canTransitionToSelf": false } ] } ] }
//
// Condition modes: bool "if" / "ifNot"; trigger "if"; int "equals", "notEquals", "greater",
// "less" with an integer "value"; float "greater" / "less" with a "value". A state without a
// clip lasts 1 s. A state loops when its "loop" says so, else when its clip does. Every
// transition needs a condition or an exit time. Transitions blend over "duration" seconds
// where something draws the model; here they switch at once, and the value is kept.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

class Resources;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Equals, NotEquals, Greater, Less };

struct AnimatorCondition {
    int parameter = -1;  // index into the controller's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;  // int thresholds are exact integers
};

struct AnimatorTransition {
    int destination = -1;  // index of a state of the same layer
    std::vector<AnimatorCondition> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 1;            // normalized time of the source state
    float duration = 0;            // seconds of blending (kept, switched at once here)
    float offset = 0;              // normalized time at which the destination starts
    bool canTransitionToSelf = false;  // any-state transitions only
};

struct AnimatorState {
    std::string name;
    int clip = -1;  // index into the controller's clips, -1 for none
    float speed = 1;
    bool loop = false;
    float length = 1;  // the clip's length, 1 s without a clip
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer {
    std::string name;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;  // evaluated before the state's own

    int findState(std::string_view stateName) const;  // -1 when absent
};

class AnimatorController {
public:
    static constexpr int kVersion = 1;

    // Reads a graph from its JSON text. Nothing (and `error` says why, naming `source`) when
    // the text is not a valid graph; nothing is logged here.
    static std::shared_ptr<const AnimatorController> fromJson(std::string_view text, std::string_view source,
                                                              std::string* error = nullptr);
    // The graph at a resource path ("anim/kipu"), read once per world and shared; one error
    // line and nothing when it is missing or invalid.
    static std::shared_ptr<const AnimatorController> load(std::string_view resourcePath);

    const std::string& name() const { return name_; }
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimationClip>& clips() const { return clips_; }
    const std::vector<AnimatorLayer>& layers() const { return layers_; }

    int findParameter(std::string_view parameterName) const;  // -1 when absent
    int findLayer(std::string_view layerName) const;          // -1 when absent
    const AnimationClip* clip(int index) const;
    const AnimationClip* findClip(std::string_view clipName) const;

private:
    friend struct AnimatorControllerParser;
    std::string name_;
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimationClip> clips_;
    std::vector<AnimatorLayer> layers_;
};

// The graphs read so far in one world, by resource path. A path that failed is remembered
// too, so that its error is logged once.
class AnimatorControllerLibrary {
public:
    explicit AnimatorControllerLibrary(Resources& resources) : resources_(&resources) {}
    std::shared_ptr<const AnimatorController> get(std::string_view resourcePath);

private:
    Resources* resources_;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> cache_;
};

}  // namespace engine
