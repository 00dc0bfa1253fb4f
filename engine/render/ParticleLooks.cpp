/*
 * Turns a JSON text of named particle settings into checked looks and copies a chosen look onto a
 * ParticleSystem. load() builds one Look per entry; its constructor walks the keys and passes each
 * value to a small converter that throws Fault when the value has the wrong form. load() catches
 * that Fault and reports it as text, so a bad setting ends as a false result and not as an
 * exception. apply() then only copies values and checks nothing again, since a Look exists only if
 * its whole entry was accepted.
 */
#include "engine/render/ParticleLooks.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <tuple>

#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

using json = nlohmann::json;

// A type of its own lets load() catch content mistakes and nothing else. The message begins with
// the key and load() puts the look's name in front, giving for example "Dust: startSize: max below
// min".
struct Fault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Whole numbers and fractions both pass, so 2 and 2.0 read the same.
float number(const json& v, const std::string& key) {
    if (!v.is_number()) throw Fault(key + ": expected a number");
    return v.get<float>();
}

// A number, or [min, max] with max not below min.
std::pair<float, float> range(const json& v, const std::string& key) {
    // A single number is stored with -1 as its maximum. ParticleSystem::draw() takes the low value
    // when the maximum is not above it, so 0.5 becomes (0.5, -1) and each particle gets exactly
    // 0.5.
    if (v.is_number()) return {v.get<float>(), -1};
    if (!v.is_array() || v.size() != 2) throw Fault(key + ": expected a number or [min, max]");
    const float lo = number(v[0], key), hi = number(v[1], key);
    // Equal bounds pass: [2, 2] gives a fixed 2.
    if (hi < lo) throw Fault(key + ": max below min");
    return {lo, hi};
}

Vector3 vector(const json& v, const std::string& key) {
    if (!v.is_array() || v.size() != 3) throw Fault(key + ": expected [x, y, z]");
    return {number(v[0], key), number(v[1], key), number(v[2], key)};
}

// A value that is not a string and a string that fromHex() rejects both leave the optional empty,
// so one check covers the two cases.
Color colour(const json& v, const std::string& key) {
    std::optional<Color> c = v.is_string() ? Color::fromHex(v.get<std::string>()) : std::nullopt;
    if (!c) throw Fault(key + ": expected \"#rrggbb\" or \"#rrggbbaa\"");
    return *c;
}

bool flag(const json& v, const std::string& key) {
    if (!v.is_boolean()) throw Fault(key + ": expected true or false");
    return v.get<bool>();
}

}  // namespace

// The settings a look gives; what it leaves out stays as the system has it.
struct ParticleLooks::Look {
    // An empty optional means the key was not given, which differs from a given zero or false:
    // "startDelay": 0 overwrites the system's delay, while leaving the key out keeps it.
    std::optional<Vector3> position, rotation;
    std::optional<bool> looping, worldSpace, playOnAwake, unscaledTime;
    std::optional<float> duration, startDelay, endSize, gravityModifier, rateOverTime, shapeAngle, shapeRadius;
    std::optional<std::pair<float, float>> startLifetime, startSpeed, startSize;
    std::optional<Color> startColor, endColor;
    std::optional<int> maxParticles;
    std::optional<std::vector<ParticleBurst>> bursts;
    std::optional<ParticleShape> shape;

    // Reads every key or throws at the first bad one. A throw here means the Look never comes into
    // being, so a half-read one cannot be stored.
    explicit Look(const json& j) {
        if (!j.is_object()) throw Fault("expected an object of settings");
        for (const auto& [key, v] : j.items()) {
            if (key == "position") position = vector(v, key);
            else if (key == "rotation") rotation = vector(v, key);
            else if (key == "looping") looping = flag(v, key);
            else if (key == "worldSpace") worldSpace = flag(v, key);
            else if (key == "playOnAwake") playOnAwake = flag(v, key);
            else if (key == "unscaledTime") unscaledTime = flag(v, key);
            else if (key == "duration") duration = number(v, key);
            else if (key == "startDelay") startDelay = number(v, key);
            else if (key == "endSize") endSize = number(v, key);
            else if (key == "gravityModifier") gravityModifier = number(v, key);
            else if (key == "rateOverTime") rateOverTime = number(v, key);
            else if (key == "shapeAngle") shapeAngle = number(v, key);
            else if (key == "shapeRadius") shapeRadius = number(v, key);
            else if (key == "startLifetime") startLifetime = range(v, key);
            else if (key == "startSpeed") startSpeed = range(v, key);
            else if (key == "startSize") startSize = range(v, key);
            else if (key == "startColor") startColor = colour(v, key);
            else if (key == "endColor") endColor = colour(v, key);
            else if (key == "maxParticles") {
                // The type test must come first: get<int>() on a string would throw the library's
                // own exception, which load() does not catch. A value written as 10.0 counts as a
                // fraction and is refused; 0 is accepted and lets the system hold no particles.
                if (!v.is_number_integer() || v.get<int>() < 0) throw Fault(key + ": expected a whole number >= 0");
                maxParticles = v.get<int>();
            } else if (key == "shape") {
                const std::string s = v.is_string() ? v.get<std::string>() : "";
                if (s == "point") shape = ParticleShape::Point;
                else if (s == "cone") shape = ParticleShape::Cone;
                else if (s == "sphere") shape = ParticleShape::Sphere;
                else throw Fault(key + ": expected \"point\", \"cone\" or \"sphere\"");
            } else if (key == "bursts") {
                if (!v.is_array()) throw Fault(key + ": expected a list of {time, count}");
                std::vector<ParticleBurst> list;
                for (const json& b : v) {
                    // The order matters: contains() needs an object to find anything, and reading
                    // a missing key of a const json object with [] is undefined, so "count" is
                    // looked up only once it is known to exist.
                    if (!b.is_object() || !b.contains("count") || !b["count"].is_number_integer())
                        throw Fault(key + ": each burst needs a whole \"count\"");
                    ParticleBurst burst;
                    burst.count = b["count"].get<int>();
                    // Without "time" the burst keeps its default of 0 and fires as the cycle
                    // starts. Its repeat settings are not read here, so it fires once per cycle.
                    if (b.contains("time")) burst.time = number(b["time"], key + ".time");
                    list.push_back(burst);
                }
                bursts = std::move(list);
            } else {
                throw Fault("unknown key \"" + key + "\"");
            }
        }
    }

    // Writes settings only; it does not start, stop or clear the system. Looks applied one after
    // another add up, because a key missing from the second leaves what the first one set.
    void apply(ParticleSystem& ps) const {
        if (position) ps.transform().setLocalPosition(*position);
        if (rotation) ps.transform().setLocalRotation(Quaternion::Euler(*rotation));
        if (looping) ps.looping = *looping;
        if (worldSpace) ps.simulationSpace = *worldSpace ? ParticleSimulationSpace::World : ParticleSimulationSpace::Local;
        if (playOnAwake) ps.playOnAwake = *playOnAwake;
        if (unscaledTime) ps.useUnscaledTime = *unscaledTime;
        if (duration) ps.duration = *duration;
        if (startDelay) ps.startDelay = *startDelay;
        if (endSize) ps.endSize = *endSize;
        if (gravityModifier) ps.gravityModifier = *gravityModifier;
        if (rateOverTime) ps.rateOverTime = *rateOverTime;
        if (shapeAngle) ps.shapeAngle = *shapeAngle;
        if (shapeRadius) ps.shapeRadius = *shapeRadius;
        // Both halves of the pair are assigned, so a look with a single number also replaces the
        // maximum left by an earlier range. The same holds for speed and size below.
        if (startLifetime) std::tie(ps.startLifetime, ps.startLifetimeMax) = *startLifetime;
        if (startSpeed) std::tie(ps.startSpeed, ps.startSpeedMax) = *startSpeed;
        if (startSize) std::tie(ps.startSize, ps.startSizeMax) = *startSize;
        if (startColor) ps.startColor = *startColor;
        // The end colour has no effect while colorOverLifetime is off, so giving one switches it
        // on. A look without an end colour leaves the switch as it was.
        if (endColor) {
            ps.colorOverLifetime = true;
            ps.endColor = *endColor;
        }
        if (maxParticles) ps.maxParticles = *maxParticles;
        if (bursts) ps.bursts = *bursts;
        if (shape) ps.shape = *shape;
    }
};

// These members are defined here and not in the header because destroying a unique_ptr<Look> needs
// the complete Look, which only this file has.
ParticleLooks::ParticleLooks() = default;
ParticleLooks::~ParticleLooks() = default;
ParticleLooks::ParticleLooks(ParticleLooks&&) noexcept = default;
ParticleLooks& ParticleLooks::operator=(ParticleLooks&&) noexcept = default;

// Replaces all looks or none: a fault in one entry refuses the whole text, and the looks from an
// earlier successful load stay in use.
bool ParticleLooks::load(const std::string& text, std::string& error) {
    // The false turns off parse exceptions; broken JSON comes back as a discarded value, which the
    // next test catches.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object of named looks";
        return false;
    }
    // Looks gather in a local map and reach looks_ only after the last entry has passed.
    std::map<std::string, std::unique_ptr<Look>> read;
    for (const auto& [name, look] : j.items()) {
        try {
            read[name] = std::make_unique<Look>(look);
        } catch (const Fault& f) {
            error = name + ": " + f.what();
            return false;
        }
    }
    looks_ = std::move(read);
    return true;
}

bool ParticleLooks::has(const std::string& name) const { return looks_.count(name) > 0; }

// The names come out sorted, as the map keeps them, not in the order of the text.
std::vector<std::string> ParticleLooks::names() const {
    std::vector<std::string> out;
    for (const auto& [name, look] : looks_) out.push_back(name);
    return out;
}

// An unknown name returns false before anything on the system is touched.
bool ParticleLooks::apply(const std::string& name, ParticleSystem& system) const {
    auto it = looks_.find(name);
    if (it == looks_.end()) return false;
    it->second->apply(system);
    return true;
}

}  // namespace engine
