/*
 * Turns the JSON text of an animation graph into a checked AnimatorController and caches the
 * result by resource path. load() asks the world's library, whose get() reads the text and passes
 * it to fromJson(), where the parser fills a new graph. Names are resolved to indices while
 * parsing, so parameters and clips have to be read before the layers that refer to them, and a
 * layer's states before its transitions. The parser's methods share one reader, which holds the
 * problem found; parsing stops there and no partial graph is handed out.
 */
#include "engine/anim/AnimatorController.h"

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClipJson.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/scene/World.h"

namespace engine {

using nlohmann::json;

// Names match exactly, by linear search. The parser uses the -1 in two ways: to accept a name as
// new, and to report a reference that leads nowhere.
int AnimatorLayer::findState(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::findParameter(std::string_view parameterName) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == parameterName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::findLayer(std::string_view layerName) const {
    for (std::size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].name == layerName) return static_cast<int>(i);
    return -1;
}

// An index outside the list gives null rather than an error, and the animator takes that as a
// state with no events or curves to play.
const AnimationClip* AnimatorController::clip(int index) const {
    return index >= 0 && index < static_cast<int>(clips_.size()) ? &clips_[static_cast<std::size_t>(index)] : nullptr;
}

// The pointer leads into clips_, so adding another clip may invalidate it. The parser keeps one
// only after the clips are complete.
const AnimationClip* AnimatorController::findClip(std::string_view clipName) const {
    for (const auto& c : clips_)
        if (c.name == clipName) return &c;
    return nullptr;
}

// Each parsing method returns false to make its caller stop, while the place and the reason stay
// in r. Entries are added to g only after their own checks, so the find methods see just the
// finished ones.
struct AnimatorControllerParser {
    animjson::Reader r;
    AnimatorController& g;

    // Builds the place named in error messages: "layers[0]", "states" and 2 give
    // "layers[0].states[2]".
    static std::string at(const std::string& where, const char* key, std::size_t i) {
        return where + "." + key + "[" + std::to_string(i) + "]";
    }

    bool parameters(const json& root) {
        const json* list = r.array(root, "parameters", "", false);
        // A null list can mean an optional key that is absent or one that could not be read;
        // r.ok() tells the two apart.
        if (!list) return r.ok();
        for (std::size_t i = 0; i < list->size(); ++i) {
            std::string where = "parameters[" + std::to_string(i) + "]";
            const json& p = (*list)[i];
            if (!r.isObject(p, where)) return false;
            AnimatorParameter out;
            out.name = r.string(p, "name", where, true);
            std::string type = r.string(p, "type", where, true);
            if (!r.ok()) return false;
            if (out.name.empty()) return r.fail(where + ".name", "empty name");
            // The current parameter is not in the list yet, so a match can only be an earlier one.
            // Lookups return the first match, so a second parameter of that name could not be
            // reached.
            if (g.findParameter(out.name) >= 0) return r.fail(where + ".name", "\"" + out.name + "\" is defined twice");
            if (type == "bool") {
                out.type = AnimatorParameterType::Bool;
                out.defaultBool = r.boolean(p, "default", where, false);
            } else if (type == "trigger") {
                // No default is read for a trigger.
                out.type = AnimatorParameterType::Trigger;
            } else if (type == "int") {
                out.type = AnimatorParameterType::Int;
                out.defaultInt = r.integer(p, "default", where, false);
            } else if (type == "float") {
                out.type = AnimatorParameterType::Float;
                out.defaultFloat = r.number(p, "default", where, false);
            } else {
                return r.fail(where + ".type", "expected bool, trigger, int or float, found \"" + type + "\"");
            }
            if (!r.ok()) return false;
            g.parameters_.push_back(std::move(out));
        }
        return true;
    }

    bool clips(const json& root) {
        const json* list = r.array(root, "clips", "", false);
        if (!list) return r.ok();
        for (std::size_t i = 0; i < list->size(); ++i) {
            std::string where = "clips[" + std::to_string(i) + "]";
            AnimationClip c;
            if (!animjson::readClip(r, (*list)[i], where, c)) return false;
            // States refer to clips by name, so a repeated name would leave the second clip out of
            // reach.
            if (g.findClip(c.name)) return r.fail(where + ".name", "\"" + c.name + "\" is defined twice");
            g.clips_.push_back(std::move(c));
        }
        return true;
    }

    bool condition(const json& j, const std::string& where, AnimatorCondition& out) {
        if (!r.isObject(j, where)) return false;
        std::string name = r.string(j, "parameter", where, true);
        if (!r.ok()) return false;
        out.parameter = g.findParameter(name);
        if (out.parameter < 0) return r.fail(where + ".parameter", "no parameter \"" + name + "\"");
        AnimatorParameterType type = g.parameters_[static_cast<std::size_t>(out.parameter)].type;
        // The type has to be known before the mode is read: a trigger may leave the mode out and
        // gets "if", while the other types must state one.
        std::string mode = r.string(j, "mode", where, type != AnimatorParameterType::Trigger, "if");
        if (!r.ok()) return false;
        auto wrong = [&] {
            return r.fail(where + ".mode", "\"" + mode + "\" does not apply to parameter \"" + name + "\"");
        };
        switch (type) {
            case AnimatorParameterType::Bool:
                if (mode == "if") out.mode = AnimatorConditionMode::If;
                else if (mode == "ifNot") out.mode = AnimatorConditionMode::IfNot;
                else return wrong();
                return true;
            case AnimatorParameterType::Trigger:
                if (mode != "if") return wrong();
                out.mode = AnimatorConditionMode::If;
                return true;
            case AnimatorParameterType::Int:
                if (mode == "equals") out.mode = AnimatorConditionMode::Equals;
                else if (mode == "notEquals") out.mode = AnimatorConditionMode::NotEquals;
                else if (mode == "greater") out.mode = AnimatorConditionMode::Greater;
                else if (mode == "less") out.mode = AnimatorConditionMode::Less;
                else return wrong();
                // Stored as a float because the types share one threshold field; conditionsHold()
                // casts it back to compare integers.
                out.threshold = static_cast<float>(r.integer(j, "value", where, true));
                return r.ok();
            case AnimatorParameterType::Float:
                if (mode == "greater") out.mode = AnimatorConditionMode::Greater;
                else if (mode == "less") out.mode = AnimatorConditionMode::Less;
                else return wrong();
                out.threshold = r.number(j, "value", where, true);
                return r.ok();
        }
        // Reached only if type holds a value outside the enum, since each case above returns.
        return wrong();
    }

    bool transition(const json& j, const std::string& where, const AnimatorLayer& layer, bool fromAny,
                    AnimatorTransition& out) {
        if (!r.isObject(j, where)) return false;
        std::string to = r.string(j, "to", where, true);
        if (!r.ok()) return false;
        // The index counts within this layer, so a transition cannot lead to another layer. The
        // layer's states must already be complete, or a forward reference would be reported as
        // unknown.
        out.destination = layer.findState(to);
        if (out.destination < 0) return r.fail(where + ".to", "no state \"" + to + "\" in this layer");
        if (const json* conds = r.array(j, "conditions", where, false))
            for (std::size_t i = 0; i < conds->size(); ++i) {
                AnimatorCondition c;
                if (!condition((*conds)[i], at(where, "conditions", i), c)) return false;
                out.conditions.push_back(c);
            }
        out.hasExitTime = r.boolean(j, "hasExitTime", where, false, false);
        // Counted in passes of the state: the default 1 is the end of the first pass, and 2.5
        // means after two and a half.
        out.exitTime = r.number(j, "exitTime", where, false, 1.0f);
        out.duration = r.number(j, "duration", where, false, 0.0f);
        out.offset = r.number(j, "offset", where, false, 0.0f);
        // Read only for any-state transitions, the only ones for which evaluateTransitions() looks
        // at the flag.
        if (fromAny) out.canTransitionToSelf = r.boolean(j, "canTransitionToSelf", where, false, false);
        if (!r.ok()) return false;
        // evaluateTransitions() does not test exit times for any-state transitions, so one given
        // here would have no effect; it is refused instead.
        if (fromAny && out.hasExitTime) return r.fail(where + ".hasExitTime", "an any-state transition has no exit time");
        if (out.exitTime < 0) return r.fail(where + ".exitTime", "negative");
        if (out.duration < 0) return r.fail(where + ".duration", "negative");
        // The offset becomes the normalizedTime of enter(): 0.25 into a state of length 2 starts
        // at 0.5 seconds. At 1 a state would begin at its end.
        if (out.offset < 0 || out.offset >= 1) return r.fail(where + ".offset", "expected a value in [0, 1)");
        // Without both it would fire on every update.
        if (out.conditions.empty() && !out.hasExitTime) return r.fail(where, "a transition needs a condition or an exit time");
        return true;
    }

    // The states are read in one pass and their transitions in a second. The layer is built in a
    // local and added to the graph at the end, so its own name is not yet there when duplicates
    // are looked for.
    bool layer(const json& j, const std::string& where) {
        if (!r.isObject(j, where)) return false;
        AnimatorLayer out;
        out.name = r.string(j, "name", where, true);
        std::string defaultState = r.string(j, "defaultState", where, false);
        const json* states = r.array(j, "states", where, true);
        if (!r.ok()) return false;
        if (g.findLayer(out.name) >= 0) return r.fail(where + ".name", "\"" + out.name + "\" is defined twice");
        if (states->empty()) return r.fail(where + ".states", "a layer needs a state");
        // States first, so that transitions may point forwards.
        for (std::size_t i = 0; i < states->size(); ++i) {
            std::string place = at(where, "states", i);
            const json& s = (*states)[i];
            if (!r.isObject(s, place)) return false;
            AnimatorState st;
            st.name = r.string(s, "name", place, true);
            std::string clipName = r.string(s, "clip", place, false);
            st.speed = r.number(s, "speed", place, false, 1.0f);
            if (!r.ok()) return false;
            if (st.name.empty()) return r.fail(place + ".name", "empty name");
            if (out.findState(st.name) >= 0) return r.fail(place + ".name", "\"" + st.name + "\" is defined twice");
            if (!clipName.empty()) {
                const AnimationClip* c = g.findClip(clipName);
                if (!c) return r.fail(place + ".clip", "no clip \"" + clipName + "\"");
                // The distance from the first element is the clip's index: the third clip gives 2.
                // An index stays valid where a pointer into the list might not.
                st.clip = static_cast<int>(c - g.clips_.data());
                st.length = c->length;
                st.loop = c->loop;
            }
            // The value taken from the clip serves as the default, so a state can turn looping on
            // or off without changing the clip for others.
            st.loop = r.boolean(s, "loop", place, false, st.loop);
            if (!r.ok()) return false;
            out.states.push_back(std::move(st));
        }
        // When no default state is named, out.defaultState keeps its initial value.
        if (!defaultState.empty()) {
            out.defaultState = out.findState(defaultState);
            if (out.defaultState < 0) return r.fail(where + ".defaultState", "no state \"" + defaultState + "\"");
        }
        // The first pass added exactly one state per entry, so index i means the same state in the
        // JSON and in out.states. It also checked that each entry is an object.
        for (std::size_t i = 0; i < states->size(); ++i) {
            std::string place = at(where, "states", i);
            if (const json* ts = r.array((*states)[i], "transitions", place, false))
                for (std::size_t k = 0; k < ts->size(); ++k) {
                    AnimatorTransition t;
                    if (!transition((*ts)[k], at(place, "transitions", k), out, false, t)) return false;
                    out.states[i].transitions.push_back(std::move(t));
                }
            if (!r.ok()) return false;
        }
        if (const json* any = r.array(j, "anyState", where, false))
            for (std::size_t k = 0; k < any->size(); ++k) {
                AnimatorTransition t;
                if (!transition((*any)[k], at(where, "anyState", k), out, true, t)) return false;
                out.anyStateTransitions.push_back(std::move(t));
            }
        if (!r.ok()) return false;
        g.layers_.push_back(std::move(out));
        return true;
    }

    bool root(const json& j) {
        if (!r.isObject(j, "")) return false;
        int version = r.integer(j, "version", "", true);
        if (!r.ok()) return false;
        // Tested before anything else is read, so a graph in another format is reported by its
        // version and not by some key that differs.
        if (version != AnimatorController::kVersion)
            return r.fail("version", "unknown version " + std::to_string(version) + " (this build reads " +
                                         std::to_string(AnimatorController::kVersion) + ")");
        g.name_ = r.string(j, "name", "", false);
        // The order matters: conditions look up parameters and states look up clips, and both are
        // read inside layer().
        if (!parameters(j) || !clips(j)) return false;
        const json* layers = r.array(j, "layers", "", true);
        if (!r.ok()) return false;
        if (layers->empty()) return r.fail("layers", "a graph needs a layer");
        for (std::size_t i = 0; i < layers->size(); ++i)
            if (!layer((*layers)[i], "layers[" + std::to_string(i) + "]")) return false;
        return true;
    }
};

std::shared_ptr<const AnimatorController> AnimatorController::fromJson(std::string_view text, std::string_view source,
                                                                       std::string* error) {
    // The last argument turns exceptions off, so malformed text gives a discarded value, tested
    // below.
    json j = json::parse(text.begin(), text.end(), nullptr, false);
    auto graph = std::make_shared<AnimatorController>();
    AnimatorControllerParser parser{{}, *graph};
    if (j.is_discarded()) {
        parser.r.fail("", "not valid JSON");
    } else {
        // The result can be ignored because r.ok() below covers this path and the malformed text
        // alike.
        parser.root(j);
    }
    // The error text is written only on failure and may be left out by passing null. The
    // unfinished graph is released on return.
    if (!parser.r.ok()) {
        if (error) *error = "animation graph " + std::string(source) + ": " + parser.r.problem.text();
        return nullptr;
    }
    return graph;
}

// Needs a current world. Animators that load the same path through one library share a single
// graph, which works because their playing state is kept in the animators.
std::shared_ptr<const AnimatorController> AnimatorController::load(std::string_view resourcePath) {
    World& w = World::current();
    return w.service<AnimatorControllerLibrary>(w.resources()).get(resourcePath);
}

// Failures are cached as well: a missing or invalid graph is logged by the first call, and later
// calls for that path return null without reading or logging again. Nothing here removes an entry,
// so a changed resource is not read again.
std::shared_ptr<const AnimatorController> AnimatorControllerLibrary::get(std::string_view resourcePath) {
    if (auto it = cache_.find(resourcePath); it != cache_.end()) return it->second;
    std::shared_ptr<const AnimatorController> graph;
    if (auto text = resources_->loadText(resourcePath)) {
        std::string error;
        graph = AnimatorController::fromJson(*text, resourcePath, &error);
        if (!graph) log::error(error);
    } else {
        log::error("animation graph {} not found", resourcePath);
    }
    // The key is copied into a string, because the view may not outlive the call.
    cache_.emplace(std::string(resourcePath), graph);
    return graph;
}

}  // namespace engine
