/*
 * Gives scene tests a component that records its callbacks, a journal to read them from and a
 * helper that runs several frames. Callbacks from different Recorders land in the same journal, so
 * it shows their order relative to each other; the public fields keep counts and last values per
 * component.
 */
#pragma once
// Small behaviours that record what the engine did to them.
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace scenetest {

inline std::vector<std::string>& journal() {
    // A static local in an inline function is one list for the whole program, built on first use.
    static std::vector<std::string> j;
    return j;
}

class Recorder : public engine::Behaviour {
public:
    std::string label;
    int updates = 0;
    int fixedUpdates = 0;
    // Starts at -1 so that a callback that never ran differs from a frame time of 0, which a
    // frozen time scale produces.
    float lastDelta = -1;
    float lastFixedDelta = -1;
    int pings = 0;
    int lastInt = 0;
    float lastFloat = 0;
    engine::Args lastArgs;

    explicit Recorder(std::string l = "r") : label(std::move(l)) {
        // Registers the operations under the names that sendMessage, invoke and persistent
        // listeners look up.
        expose("ping", &Recorder::ping);
        expose("takeInt", &Recorder::takeInt);
        expose("takeFloat", &Recorder::takeFloat);
        expose("takeArgs", &Recorder::takeArgs);
    }
    void ping() { ++pings; journal().push_back(label + ".ping"); }
    void takeInt(int v) { lastInt = v; }
    void takeFloat(float v) { lastFloat = v; }
    void takeArgs(const engine::Args& a) { lastArgs = a; }

    void awake() override { journal().push_back(label + ".awake"); }
    void onEnable() override { journal().push_back(label + ".onEnable"); }
    void start() override { journal().push_back(label + ".start"); }
    void update() override {
        ++updates;
        lastDelta = engine::Time::deltaTime();
        // Journals the first update alone, so exact comparisons don't grow with the number of
        // frames.
        if (updates == 1) journal().push_back(label + ".update");
    }
    void fixedUpdate() override {
        ++fixedUpdates;
        lastFixedDelta = engine::Time::deltaTime();
    }
    void onDisable() override { journal().push_back(label + ".onDisable"); }
    void onDestroy() override { journal().push_back(label + ".onDestroy"); }
};

// Runs n frames of equal length, 1/60 s by default; with n at zero or below nothing happens.
inline void frames(engine::World& w, int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) w.frame(dt);
}

}  // namespace scenetest
