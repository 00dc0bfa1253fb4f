#pragma once
// Graphs written inline for the animator tests, and a behaviour that records the animation
// events it receives.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Value.h"

namespace animtest {

inline std::shared_ptr<const engine::AnimatorController> graph(std::string_view json) {
    std::string error;
    auto g = engine::AnimatorController::fromJson(json, "test", &error);
    EXPECT_TRUE(g) << error;
    return g;
}

// Records every event call: operation name and the argument it came with.
class EventLog : public engine::Behaviour {
public:
    std::vector<std::pair<std::string, engine::Args>> calls;

    EventLog() {
        expose("step", &EventLog::step);
        expose("hit", &EventLog::hit);
        expose("land", &EventLog::land);
    }
    void step(const engine::Args& a) { calls.emplace_back("step", a); }
    void hit(const engine::Args& a) { calls.emplace_back("hit", a); }
    void land(const engine::Args& a) { calls.emplace_back("land", a); }
    int count(std::string_view op) const {
        int n = 0;
        for (auto& c : calls) n += c.first == op;
        return n;
    }
};

}  // namespace animtest
