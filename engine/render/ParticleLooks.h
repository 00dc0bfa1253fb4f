#pragma once
// How particle effects look and move, as content: a JSON object of named looks, each giving
// the settings of a ParticleSystem (keys left out keep the system's own values) and where the
// effect sits on its object:
//
//     {"Dust": {"looping": false, "duration": 0.5, "bursts": [{"time": 0, "count": 14}],
//               "startLifetime": [0.4, 0.8], "startSpeed": [2, 5], "startSize": [0.5, 1],
//               "startColor": "#d8c49acc", "endColor": "#d8c49a00", "endSize": 2.5,
//               "shape": "cone", "shapeAngle": 70, "rotation": [-90, 0, 0]}}
//
// Keys: position, rotation (Euler degrees, local), looping, duration, startDelay,
// startLifetime, startSpeed, startSize (a number or [min, max]), startColor, endColor
// ("#rrggbb[aa]"; an end colour fades towards it over each lifetime), endSize,
// gravityModifier, worldSpace, maxParticles, rateOverTime, bursts, shape ("point", "cone",
// "sphere"), shapeAngle, shapeRadius, playOnAwake, unscaledTime.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class ParticleSystem;

class ParticleLooks {
public:
    ParticleLooks();
    ~ParticleLooks();
    ParticleLooks(ParticleLooks&&) noexcept;
    ParticleLooks& operator=(ParticleLooks&&) noexcept;

    // Reads the looks; on a fault nothing is kept and `error` names the look and the key.
    bool load(const std::string& text, std::string& error);
    bool has(const std::string& name) const;
    std::vector<std::string> names() const;
    // Dresses the system (and its object's local position and turn) as the named look says;
    // false when there is no such look.
    bool apply(const std::string& name, ParticleSystem& system) const;

private:
    struct Look;
    std::map<std::string, std::unique_ptr<Look>> looks_;
};

}  // namespace engine
