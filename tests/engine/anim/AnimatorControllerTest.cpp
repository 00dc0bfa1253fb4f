/*
 * Checks how an animator graph is read from JSON, without playing it. One full graph is parsed and
 * compared field by field with its source, then a table of faulty graphs is run through the same
 * parser to see that each is refused with a message naming the source and the fault. The last test
 * goes through load instead, with files in a temporary folder, to see that results and failures
 * are both remembered between calls.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/scene/World.h"
#include "tests/engine/platform/TempFolder.h"

using namespace engine;

namespace {

TEST(AnimatorControllerTest, ReadsParametersClipsLayersAndTransitions) {
    std::string error;
    // The graph is built so that a careless reader would show: the events are out of order, the
    // default state is not the first, and a state contradicts its clip about looping.
    auto g = AnimatorController::fromJson(R"({"version": 1, "name": "G",
      "parameters": [{"name": "B", "type": "bool", "default": true}, {"name": "I", "type": "int", "default": -3},
                     {"name": "T", "type": "trigger"}, {"name": "F", "type": "float", "default": 2.5}],
      "clips": [{"name": "c", "length": 0.5, "loop": true,
                 "events": [{"time": 0.4, "function": "late"}, {"time": 0.1, "function": "early", "int": 4}],
                 "curves": [{"path": "A/B", "property": "rotation", "keys": [[0, 1, 2, 3], [0.5, 4, 5, 6]]}]}],
      "layers": [{"name": "Base", "defaultState": "S2", "states": [
        {"name": "S1", "clip": "c", "loop": false, "speed": 2},
        {"name": "S2", "transitions": [{"to": "S1", "hasExitTime": true, "exitTime": 0.75, "duration": 0.25,
                                         "conditions": [{"parameter": "I", "mode": "greater", "value": 2},
                                                        {"parameter": "F", "mode": "less", "value": 1.5}]}]}],
        "anyState": [{"to": "S2", "conditions": [{"parameter": "T"}], "canTransitionToSelf": true}]}]})",
                                          "g", &error);
    ASSERT_TRUE(g) << error;
    EXPECT_EQ(g->name(), "G");
    ASSERT_EQ(g->parameters().size(), 4u);
    EXPECT_TRUE(g->parameters()[0].defaultBool);
    EXPECT_EQ(g->parameters()[1].defaultInt, -3);
    EXPECT_EQ(g->parameters()[2].type, AnimatorParameterType::Trigger);
    EXPECT_FLOAT_EQ(g->parameters()[3].defaultFloat, 2.5f);

    const AnimationClip* c = g->findClip("c");
    ASSERT_TRUE(c);
    ASSERT_EQ(c->events.size(), 2u);
    EXPECT_EQ(c->events[0].function, "early");  // sorted by time
    EXPECT_EQ(std::get<int>(c->events[0].argument), 4);
    // The event "late" names no argument, which must stay distinct from an argument of 0.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(c->events[1].argument));
    ASSERT_EQ(c->curves.size(), 1u);
    EXPECT_EQ(c->curves[0].property, CurveProperty::Rotation);
    // Half way between the keys at 0 and 0.5, so each component is the mean of its two values: (1
    // + 4) / 2 = 2.5 for x.
    EXPECT_EQ(c->curves[0].evaluate(0.25f), Vector3(2.5f, 3.5f, 4.5f));
    // Outside the keys a curve holds its nearest key and does not extrapolate, both before the
    // first and after the last.
    EXPECT_EQ(c->curves[0].evaluate(-1), Vector3(1, 2, 3));
    EXPECT_EQ(c->curves[0].evaluate(9), Vector3(4, 5, 6));

    const AnimatorLayer& layer = g->layers()[0];
    // States are referred to by index after loading, and "S2" is the second.
    EXPECT_EQ(layer.defaultState, 1);
    EXPECT_FALSE(layer.states[0].loop);  // the state's own flag beats the clip's
    EXPECT_FLOAT_EQ(layer.states[0].speed, 2.0f);
    // The length is the clip's own, not shortened by the speed: at speed 2 it is still 0.5, not
    // 0.25.
    EXPECT_FLOAT_EQ(layer.states[0].length, 0.5f);
    EXPECT_FLOAT_EQ(layer.states[1].length, 1.0f);  // no clip
    const AnimatorTransition& t = layer.states[1].transitions[0];
    EXPECT_TRUE(t.hasExitTime);
    EXPECT_FLOAT_EQ(t.exitTime, 0.75f);
    EXPECT_FLOAT_EQ(t.duration, 0.25f);
    ASSERT_EQ(t.conditions.size(), 2u);
    EXPECT_EQ(t.conditions[0].mode, AnimatorConditionMode::Greater);
    // The condition tests an int parameter, yet its limit is kept as a float like the others.
    EXPECT_FLOAT_EQ(t.conditions[0].threshold, 2.0f);
    ASSERT_EQ(layer.anyStateTransitions.size(), 1u);
    EXPECT_TRUE(layer.anyStateTransitions[0].canTransitionToSelf);
}

// One faulty graph and what its refusal must mention. The message is matched as a fragment, so the
// wording around it may change.
struct BadGraph {
    const char* json;
    const char* message;  // a fragment of the error
};

class AnimatorControllerBadTest : public ::testing::TestWithParam<BadGraph> {};

// Runs once per table row. The graph must be refused, and the error must contain both the source
// name passed in and the expected fragment, so that an author can find the place.
TEST_P(AnimatorControllerBadTest, IsRefusedWithThePlaceOfTheFault) {
    std::string error;
    EXPECT_FALSE(AnimatorController::fromJson(GetParam().json, "bad.json", &error));
    EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

#define LAYER_WITH(transition) \
    R"({"version": 1, "parameters": [{"name": "B", "type": "bool"}, {"name": "I", "type": "int"}], "layers": [{"name": "L", "states": [{"name": "A", "transitions": [)" transition R"(]}, {"name": "Z"}]}]})"

// Several rows for parameters and clips leave "layers" empty, which is a fault as well. They
// expect the earlier message, so the parser has to check the version first, then parameters and
// clips, and the layers after those. A new row should hold no other fault that is reported before
// the one it is about.
INSTANTIATE_TEST_SUITE_P(
    Faults, AnimatorControllerBadTest,
    ::testing::Values(
        BadGraph{"{\"version\": 1, \"layers\": [", "not valid JSON"},
        BadGraph{"[]", "expected an object"},
        BadGraph{R"({"version": 2, "layers": []})", "unknown version 2"},
        BadGraph{R"({"layers": []})", "version: missing"},
        BadGraph{R"({"version": 1, "layers": []})", "a graph needs a layer"},
        BadGraph{R"({"version": 1, "layers": [{"name": "L", "states": []}]})", "a layer needs a state"},
        BadGraph{R"({"version": 1, "layers": [{"name": "L", "defaultState": "Q", "states": [{"name": "A"}]}]})",
                 "no state \"Q\""},
        BadGraph{R"({"version": 1, "layers": [{"name": "L", "states": [{"name": "A"}, {"name": "A"}]}]})",
                 "defined twice"},
        BadGraph{R"({"version": 1, "layers": [{"name": "L", "states": [{"name": "A", "clip": "none"}]}]})",
                 "no clip \"none\""},
        BadGraph{R"({"version": 1, "parameters": [{"name": "P", "type": "string"}], "layers": []})",
                 "parameters[0].type"},
        BadGraph{R"({"version": 1, "clips": [{"name": "c", "length": 0}], "layers": []})", "clips[0].length"},
        BadGraph{R"({"version": 1, "clips": [{"name": "c", "length": 1, "events": [{"time": 2, "function": "f"}]}],
                    "layers": []})",
                 "clips[0].events[0].time: outside the clip"},
        BadGraph{R"({"version": 1, "clips": [{"name": "c", "length": 1, "curves": [{"property": "colour", "keys": [[0,1,1,1]]}]}],
                    "layers": []})",
                 "position, rotation or scale"},
        BadGraph{R"({"version": 1, "clips": [{"name": "c", "length": 1, "curves": [{"property": "scale", "keys": [[0,1,1,1], [0,1,1,1]]}]}],
                    "layers": []})",
                 "key times must rise"},
        BadGraph{LAYER_WITH(R"({"to": "Y", "conditions": [{"parameter": "B", "mode": "if"}]})"), "no state \"Y\""},
        BadGraph{LAYER_WITH(R"({"to": "Z", "conditions": [{"parameter": "Q", "mode": "if"}]})"), "no parameter \"Q\""},
        BadGraph{LAYER_WITH(R"({"to": "Z", "conditions": [{"parameter": "B", "mode": "greater", "value": 1}]})"),
                 "does not apply"},
        BadGraph{LAYER_WITH(R"({"to": "Z", "conditions": [{"parameter": "I", "mode": "equals"}]})"), "value: missing"},
        BadGraph{LAYER_WITH(R"({"to": "Z", "conditions": [{"parameter": "I", "mode": "equals", "value": 1.5}]})"),
                 "expected an integer"},
        BadGraph{LAYER_WITH(R"({"to": "Z"})"), "needs a condition or an exit time"},
        BadGraph{LAYER_WITH(R"({"to": "Z", "hasExitTime": true, "exitTime": -1})"), "exitTime: negative"}));

// The same path must give the same graph, and a path that failed must go on failing without
// filling the log.
TEST(AnimatorControllerTest, LoadReadsAResourceOnceAndLogsAFailureOnce) {
    TempFolder dir;
    std::filesystem::create_directories(dir / "anim");
    {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before anything loads it.
        std::ofstream(dir / "anim" / "ok.json") << R"({"version": 1, "layers": [{"name": "L", "states": [{"name": "A"}]}]})";
        std::ofstream(dir / "anim" / "broken.json") << R"({"version": 1, "layers": [)";
    }
    // Declared after the folder, so it is destroyed first, while the files still exist.
    World world;
    // Must come before the first load, which names no folder itself and so depends on this root.
    world.resources().setRoot(dir.path());
    auto a = AnimatorController::load("anim/ok");
    ASSERT_TRUE(a);
    // Compares the handles, not the contents: a second parse of the same file would give an equal
    // graph but a different object.
    EXPECT_EQ(AnimatorController::load("anim/ok"), a);  // shared

    log::ScopedCapture capture(false);
    EXPECT_FALSE(AnimatorController::load("anim/broken"));
    // The repeat is the point of the test: it must fail again, yet the count below allows one
    // error for the two calls.
    EXPECT_FALSE(AnimatorController::load("anim/broken"));
    EXPECT_FALSE(AnimatorController::load("anim/absent"));
    EXPECT_EQ(capture.count(log::Level::Error, "anim/broken"), 1u);
    // A file that is not there is reported in other words than one that cannot be parsed.
    EXPECT_EQ(capture.count(log::Level::Error, "anim/absent not found"), 1u);
}

}  // namespace
