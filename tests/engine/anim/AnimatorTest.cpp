/*
 * Drives an animator through small JSON state graphs, one frame at a time, and checks which state
 * it is in, how far that state has run and which events were sent. Each test builds a component on
 * the fixture's object, sets parameters or calls play, steps the world and reads the result back.
 * An update moves the current state's time on and sends the events it crossed, then takes at most
 * one transition, so a state entered by a transition reads time 0 until the next frame. Parameters
 * set between frames are therefore seen by the next step, while play takes effect at once.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "tests/engine/anim/AnimatorTestSupport.h"

using namespace engine;
using animtest::EventLog;
using animtest::graph;

namespace {

// Two states joined both ways by a bool, plus an int, a trigger and a float for conditions.
constexpr const char* kSwitchGraph = R"({
  "version": 1,
  "parameters": [
    {"name": "Go", "type": "bool"}, {"name": "N", "type": "int", "default": 2},
    {"name": "Hit", "type": "trigger"}, {"name": "F", "type": "float", "default": 0.5}
  ],
  "clips": [{"name": "idle", "length": 1.0, "loop": true}, {"name": "run", "length": 0.5, "loop": true}],
  "layers": [{
    "name": "Base", "defaultState": "Idle",
    "states": [
      {"name": "Idle", "clip": "idle", "transitions": [
        {"to": "Run", "conditions": [{"parameter": "Go", "mode": "if"}]},
        {"to": "Hurt", "conditions": [{"parameter": "Hit"}]}
      ]},
      {"name": "Run", "clip": "run", "transitions": [
        {"to": "Idle", "conditions": [{"parameter": "Go", "mode": "ifNot"}]}
      ]},
      {"name": "Hurt", "transitions": [{"to": "Idle", "hasExitTime": true, "exitTime": 1.0}]}
    ]
  }]
})";

class AnimatorTest : public ::testing::Test {
protected:
    // Declared before object because members are initialised in declaration order and object is
    // created from this world. gtest builds a new fixture for each test, so no state or parameter
    // carries over through it.
    World world;
    GameObject& object = world.createObject("Rider");
    // Puts the animator on the shared object, so an event receiver or child objects that a test
    // adds to that object work with this animator.
    Animator& make(const char* json) { return object.addComponent<Animator>(graph(json)); }
    // Runs n frames of equal length, so with the default step frames(3) is 0.3 s of game time.
    // 0.1f has no exact binary value and the sum drifts slightly, which is why times are compared
    // with a tolerance and several tests run one frame beyond a threshold.
    void frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) world.frame(dt);
    }
};

// No frame is run here: the default state and the parameter defaults must be in place as soon as
// the component exists. Go has no default in the graph and reads false.
TEST_F(AnimatorTest, StartsInTheDefaultStateWithDefaultParameters) {
    Animator& a = make(kSwitchGraph);
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_FALSE(a.getBool("Go"));
    EXPECT_EQ(a.getInteger("N"), 2);
    EXPECT_FLOAT_EQ(a.getFloat("F"), 0.5f);
    AnimatorStateInfo info = a.getCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.isName("Idle"));
    EXPECT_FALSE(info.isName("Run"));
    EXPECT_FLOAT_EQ(info.length, 1.0f);
    EXPECT_TRUE(info.loop);
}

// Each change of Go is followed by a single frame, so a transition that came an update late would
// fail. The three frames in Run show that a bool stays set and does not send the state back by
// itself.
TEST_F(AnimatorTest, BoolTransitionsBothWays) {
    Animator& a = make(kSwitchGraph);
    frames(2);
    EXPECT_EQ(a.currentStateName(), "Idle");
    a.setBool("Go", true);
    frames(1);
    EXPECT_EQ(a.currentStateName(), "Run");
    // The frame that takes the transition does not also move the new state on; otherwise this
    // would read 0.2, which is 0.1 s of a 0.5 s clip.
    EXPECT_FLOAT_EQ(a.getCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);  // entered from its start
    frames(3);
    EXPECT_EQ(a.currentStateName(), "Run");
    a.setBool("Go", false);
    frames(1);
    EXPECT_EQ(a.currentStateName(), "Idle");
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionThatUsesIt) {
    Animator& a = make(kSwitchGraph);
    a.setTrigger("Hit");
    // getBool also reads a trigger, which lets the test see whether it is still pending.
    EXPECT_TRUE(a.getBool("Hit"));
    frames(1);
    EXPECT_EQ(a.currentStateName(), "Hurt");
    EXPECT_FALSE(a.getBool("Hit"));
    // Hurt lasts 1 s (no clip) and then returns by exit time; the trigger does not fire again.
    frames(11);
    // Hurt was entered at time 0 and its exit time 1.0 falls at 1 s, about the tenth frame. The
    // eleventh allows for rounding. Had the trigger survived, Idle would have gone to Hurt again
    // during the next three frames.
    EXPECT_EQ(a.currentStateName(), "Idle");
    frames(3);
    EXPECT_EQ(a.currentStateName(), "Idle");
    // A trigger cleared before the animator steps does nothing.
    a.setTrigger("Hit");
    // Both calls come before the next frame, so the animator never evaluates a transition with the
    // trigger set.
    a.resetTrigger("Hit");
    frames(1);
    EXPECT_EQ(a.currentStateName(), "Idle");
}

// A trigger is cleared only by a transition that tests it, not by the passing of frames. Going
// back to Idle and on to Hurt needs two frames, since an update takes one transition.
TEST_F(AnimatorTest, TriggerWaitsInStatesThatDoNotUseIt) {
    Animator& a = make(kSwitchGraph);
    a.setBool("Go", true);
    frames(1);
    a.setTrigger("Hit");  // Run has no use for it: it stays set
    frames(3);
    EXPECT_TRUE(a.getBool("Hit"));
    a.setBool("Go", false);
    frames(1);  // back to Idle
    EXPECT_EQ(a.currentStateName(), "Idle");
    frames(1);  // and the waiting trigger takes Idle to Hurt
    EXPECT_EQ(a.currentStateName(), "Hurt");
}

// One row of the condition table: the parameter is given value, compared with threshold by mode,
// and switches says whether the transition must be taken.
struct IntCase {
    const char* mode;
    int threshold;
    int value;
    bool switches;
};

// Adds the parameter interface to the existing fixture, so these cases use the same world, make
// and frames as the plain tests.
class AnimatorIntConditionTest : public AnimatorTest, public ::testing::WithParamInterface<IntCase> {};

TEST_P(AnimatorIntConditionTest, IntConditionModes) {
    const IntCase& c = GetParam();
    // Builds a two-state graph around the mode and threshold of the case. It names no default
    // state, so the animator starts in A, the first one listed, and the expected result is either
    // A or B.
    std::string json = std::string(R"({"version": 1, "parameters": [{"name": "N", "type": "int"}],
      "layers": [{"name": "Base", "states": [
        {"name": "A", "transitions": [{"to": "B", "conditions": [{"parameter": "N", "mode": ")") +
                       c.mode + R"(", "value": )" + std::to_string(c.threshold) + R"(}]}]},
        {"name": "B"}]}]})";
    Animator& a = make(json.c_str());
    a.setInteger("N", c.value);
    frames(1);
    // The message spells out the case, because the test's generated name does not show its mode or
    // numbers.
    EXPECT_EQ(a.currentStateName(), c.switches ? "B" : "A") << c.mode << " " << c.threshold << " with " << c.value;
}

// Each mode has a row that passes and one that fails. The failing rows for greater and less use a
// value equal to the threshold (1 against 1, 2 against 2), which pins both comparisons as strict.
// The last row covers a negative value.
INSTANTIATE_TEST_SUITE_P(Modes, AnimatorIntConditionTest,
                         ::testing::Values(IntCase{"equals", 3, 3, true}, IntCase{"equals", 3, 4, false},
                                           IntCase{"notEquals", 3, 4, true}, IntCase{"notEquals", 3, 3, false},
                                           IntCase{"greater", 1, 2, true}, IntCase{"greater", 1, 1, false},
                                           IntCase{"less", 2, 1, true}, IntCase{"less", 2, 2, false},
                                           IntCase{"less", 0, -5, true}));

// Both conditions hold in the same update, so only the order of A's transition list can decide.
// ByX comes first in the state list and X is set first, which shows that neither of those orders
// matters.
TEST_F(AnimatorTest, FirstMatchingTransitionInAuthoredOrderWins) {
    Animator& a = make(R"({"version": 1, "parameters": [{"name": "X", "type": "bool"}, {"name": "Y", "type": "bool"}],
      "layers": [{"name": "Base", "states": [
        {"name": "A", "transitions": [
          {"to": "ByY", "conditions": [{"parameter": "Y", "mode": "if"}]},
          {"to": "ByX", "conditions": [{"parameter": "X", "mode": "if"}]}]},
        {"name": "ByX"}, {"name": "ByY"}]}]})");
    a.setBool("X", true);
    a.setBool("Y", true);
    frames(1);
    EXPECT_EQ(a.currentStateName(), "ByY");
}

// X stays true throughout, so both transitions are open from the start. An update that kept
// following open transitions would reach C in the first frame.
TEST_F(AnimatorTest, OneTransitionPerUpdate) {
    Animator& a = make(R"({"version": 1, "parameters": [{"name": "X", "type": "bool"}],
      "layers": [{"name": "Base", "states": [
        {"name": "A", "transitions": [{"to": "B", "conditions": [{"parameter": "X", "mode": "if"}]}]},
        {"name": "B", "transitions": [{"to": "C", "conditions": [{"parameter": "X", "mode": "if"}]}]},
        {"name": "C"}]}]})");
    a.setBool("X", true);
    frames(1);
    EXPECT_EQ(a.currentStateName(), "B");
    frames(1);
    EXPECT_EQ(a.currentStateName(), "C");
}

// Exit time is a fraction of the clip, not seconds: with a 2 s clip, 0.5 means 1.0 s and 1.0 means
// 2.0 s. A transition with both an exit time and a condition needs both, so X being true from the
// start is not enough to leave A early.
TEST_F(AnimatorTest, ExitTimeHoldsTheTransitionBackUntilReached) {
    Animator& a = make(R"({"version": 1, "parameters": [{"name": "X", "type": "bool"}],
      "clips": [{"name": "once", "length": 2.0}],
      "layers": [{"name": "Base", "states": [
        {"name": "A", "clip": "once", "transitions": [
          {"to": "B", "hasExitTime": true, "exitTime": 0.5, "conditions": [{"parameter": "X", "mode": "if"}]},
          {"to": "C", "hasExitTime": true, "exitTime": 1.0}]},
        {"name": "B"}, {"name": "C"}]}]})");
    a.setBool("X", true);
    frames(9);  // 0.9 s = 0.45 of the clip
    EXPECT_EQ(a.currentStateName(), "A");
    EXPECT_NEAR(a.getCurrentAnimatorStateInfo(0).normalizedTime, 0.45f, 1e-4f);
    frames(2);  // 1.1 s
    EXPECT_EQ(a.currentStateName(), "B");

    // Without its condition, the first transition is passed over; the second waits for the end.
    a.play("A");
    // play has put A back at time 0, so the count starts afresh: 19 frames are 1.9 s or 0.95 of
    // the clip, and two more reach 2.1 s, beyond the end.
    a.setBool("X", false);
    frames(19);
    EXPECT_EQ(a.currentStateName(), "A");
    frames(2);
    EXPECT_EQ(a.currentStateName(), "C");
}

// An exit time below 1 in a looping state is tested as a crossing within each loop, not as "time
// is at least 0.5". With the latter rule, setting X at 0.7 s would leave A on the very next frame.
// Here the state must wait until 1.5 s, where the loop fraction is 0.5 again.
TEST_F(AnimatorTest, ExitTimeBelowOneInALoopOpensOncePerLoop) {
    Animator& a = make(R"({"version": 1, "parameters": [{"name": "X", "type": "bool"}],
      "clips": [{"name": "loop", "length": 1.0, "loop": true}],
      "layers": [{"name": "Base", "states": [
        {"name": "A", "clip": "loop", "transitions": [
          {"to": "B", "hasExitTime": true, "exitTime": 0.5, "conditions": [{"parameter": "X", "mode": "if"}]}]},
        {"name": "B"}]}]})");
    frames(7);  // past 0.5 of the first loop with the condition false
    a.setBool("X", true);
    frames(3);  // 1.0 s: the window of this loop has gone by
    EXPECT_EQ(a.currentStateName(), "A");
    frames(5);  // 1.5 s: the next loop's window
    EXPECT_EQ(a.currentStateName(), "B");
}

// The anyState condition stays true while the animator is in Crash. Without the rule against
// re-entering the target, each update would restart Crash and its time would stay at 0 instead of
// reaching 0.4.
TEST_F(AnimatorTest, AnyStateTransitionsLeaveEveryStateButDoNotReenterTheirOwn) {
    Animator& a = make(R"({"version": 1, "parameters": [{"name": "Crash", "type": "bool"}, {"name": "Go", "type": "bool"}],
      "clips": [{"name": "fall", "length": 1.0, "loop": true}],
      "layers": [{"name": "Base", "states": [
        {"name": "Idle", "transitions": [{"to": "Run", "conditions": [{"parameter": "Go", "mode": "if"}]}]},
        {"name": "Run"},
        {"name": "Crash", "clip": "fall", "transitions": [{"to": "Idle", "conditions": [{"parameter": "Crash", "mode": "ifNot"}]}]}],
        "anyState": [{"to": "Crash", "conditions": [{"parameter": "Crash", "mode": "if"}]}]}]})");
    // The first pass ends in Idle, so play is what puts the second pass in Run. Go is never set,
    // which keeps Idle from leaving by its own transition.
    for (const char* from : {"Idle", "Run"}) {
        a.play(from);
        a.setBool("Crash", true);
        frames(1);
        EXPECT_EQ(a.currentStateName(), "Crash") << "from " << from;
        frames(4);  // stays in Crash and its time runs on: not re-entered each frame
        EXPECT_EQ(a.currentStateName(), "Crash");
        EXPECT_NEAR(a.getCurrentAnimatorStateInfo(0).normalizedTime, 0.4f, 1e-4f);
        a.setBool("Crash", false);
        frames(1);
        EXPECT_EQ(a.currentStateName(), "Idle");
    }
}

// With canTransitionToSelf, the transition restarts the state it is already in: 0.5 goes back to
// 0. The next frame reads 0.1 and not 0, because the trigger was used up by the restart.
TEST_F(AnimatorTest, AnyStateTransitionToSelfRestartsWhenAllowed) {
    Animator& a = make(R"({"version": 1, "parameters": [{"name": "Hit", "type": "trigger"}],
      "clips": [{"name": "c", "length": 1.0, "loop": true}],
      "layers": [{"name": "Base", "states": [{"name": "A", "clip": "c"}],
        "anyState": [{"to": "A", "canTransitionToSelf": true, "conditions": [{"parameter": "Hit"}]}]}]})");
    frames(5);
    a.setTrigger("Hit");
    frames(1);
    EXPECT_FLOAT_EQ(a.getCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    frames(1);
    EXPECT_NEAR(a.getCurrentAnimatorStateInfo(0).normalizedTime, 0.1f, 1e-4f);
}

// play is checked without a frame in between, so the new state and time must show at once. Its
// third argument is a normalized time: 0.5 in Run means 0.25 s into the 0.5 s clip.
TEST_F(AnimatorTest, PlayRestartsAStateFromItsStartOrAGivenTime) {
    Animator& a = make(kSwitchGraph);
    frames(6);
    EXPECT_NEAR(a.getCurrentAnimatorStateInfo(0).normalizedTime, 0.6f, 1e-4f);
    a.play("Idle");
    EXPECT_FLOAT_EQ(a.getCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    a.setBool("Go", true);  // keeps Run from going back to Idle
    a.play("Run", 0, 0.5f);
    EXPECT_EQ(a.currentStateName(), "Run");
    EXPECT_FLOAT_EQ(a.getCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    frames(1);  // 0.1 s of a 0.5 s clip
    // One frame adds 0.1 / 0.5 = 0.2 to the starting 0.5.
    EXPECT_NEAR(a.getCurrentAnimatorStateInfo(0).normalizedTime, 0.7f, 1e-4f);
}

// Covers two separate failures: a state name that no layer has, and a known state on a layer index
// that does not exist. The repeated call must not log again, so a caller that asks every frame
// does not flood the log.
TEST_F(AnimatorTest, PlayOfAnUnknownStateOrLayerWarnsOnceAndChangesNothing) {
    Animator& a = make(kSwitchGraph);
    log::ScopedCapture capture(false);
    a.play("Nope");
    a.play("Nope");
    a.play("Idle", 3);
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_EQ(capture.count(log::Level::Warning, "Nope"), 1u);
    EXPECT_EQ(capture.count(log::Level::Warning, "no layer 3"), 1u);
}

// At speed 0 the state does not advance. At speed 2, two frames give 0.2 s × 2 = 0.4 of the 1 s
// clip, counted from 0 because the first five frames added nothing.
TEST_F(AnimatorTest, SpeedScalesStateTime) {
    Animator& a = make(kSwitchGraph);
    a.setSpeed(0);
    frames(5);
    EXPECT_FLOAT_EQ(a.getCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    a.setSpeed(2);
    frames(2);
    EXPECT_NEAR(a.getCurrentAnimatorStateInfo(0).normalizedTime, 0.4f, 1e-4f);
    EXPECT_FLOAT_EQ(a.speed(), 2.0f);
}

TEST_F(AnimatorTest, StateSpeedMultipliesTheAnimatorSpeed) {
    Animator& a = make(R"({"version": 1, "clips": [{"name": "c", "length": 1.0, "loop": true}],
      "layers": [{"name": "Base", "states": [{"name": "A", "clip": "c", "speed": 0.5}]}]})");
    a.setSpeed(3);
    frames(2);  // 0.2 s × 3 × 0.5
    EXPECT_NEAR(a.getCurrentAnimatorStateInfo(0).normalizedTime, 0.3f, 1e-4f);
    // The state info reports the state's own factor, not the product 1.5 that moved the time.
    EXPECT_FLOAT_EQ(a.getCurrentAnimatorStateInfo(0).speed, 0.5f);
}

// Both animators run in the same frames, so the only difference between them is the update mode.
// The time scale is set through a static call and not on the fixture's world, hence the reset to 1
// at the end.
TEST_F(AnimatorTest, TimeScaleZeroFreezesUnlessUnscaled) {
    Animator& scaled = make(kSwitchGraph);
    Animator& unscaled = world.createObject("Menu").addComponent<Animator>(graph(kSwitchGraph));
    unscaled.setUpdateMode(AnimatorUpdateMode::UnscaledTime);
    Time::setTimeScale(0);
    frames(3);
    EXPECT_FLOAT_EQ(scaled.getCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    EXPECT_NEAR(unscaled.getCurrentAnimatorStateInfo(0).normalizedTime, 0.3f, 1e-4f);
    // Parameters still switch a frozen animator's state.
    scaled.setBool("Go", true);
    // The step is zero seconds long, yet conditions are still evaluated, so a paused animator can
    // change state.
    frames(1);
    EXPECT_EQ(scaled.currentStateName(), "Run");
    Time::setTimeScale(1);
}

// A loop of 1 s with three events: no argument, an int and a float.
constexpr const char* kEventGraph = R"({"version": 1, "parameters": [{"name": "Go", "type": "bool"}],
  "clips": [
    {"name": "walk", "length": 1.0, "loop": true, "events": [
      {"time": 0.75, "function": "hit", "float": 1.5},
      {"time": 0.25, "function": "step", "int": 7},
      {"time": 0.5, "function": "land"}]},
    {"name": "start", "length": 1.0, "events": [{"time": 0.0, "function": "land"}, {"time": 1.0, "function": "step"}]}],
  "layers": [{"name": "Base", "defaultState": "Walk", "states": [
    {"name": "Walk", "clip": "walk", "transitions": [{"to": "Start", "conditions": [{"parameter": "Go", "mode": "if"}]}]},
    {"name": "Start", "clip": "start"}]}]})";

// The clip lists its events as 0.75, 0.25, 0.5, but they must arrive in time order: step, land,
// hit. The log sits on the animator's own object, where the events are delivered.
TEST_F(AnimatorTest, EventsFireOncePerCrossingWithTheirArguments) {
    auto& log = object.addComponent<EventLog>();
    make(kEventGraph);
    frames(3);  // 0.3 s: the step at 0.25
    // An ASSERT and not an EXPECT, since the lines below index into the list and must not run if
    // it is empty.
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(log.calls[0].first, "step");
    ASSERT_EQ(log.calls[0].second.size(), 1u);
    EXPECT_EQ(std::get<int>(log.calls[0].second[0]), 7);
    frames(5);  // 0.8 s: land (no argument), then hit
    ASSERT_EQ(log.calls.size(), 3u);
    EXPECT_EQ(log.calls[1].first, "land");
    EXPECT_TRUE(log.calls[1].second.empty());
    EXPECT_EQ(log.calls[2].first, "hit");
    EXPECT_FLOAT_EQ(std::get<float>(log.calls[2].second[0]), 1.5f);
    frames(5);  // 1.3 s: the next loop's step
    EXPECT_EQ(log.count("step"), 2);
    // Four calls in 1.3 s: step, land and hit from the first loop and the step at 1.25 s.
    EXPECT_EQ(log.calls.size(), 4u);
}

// Time 0 to 2.5 crosses step at 0.25, 1.25 and 2.25, land at 0.5, 1.5 and 2.5, and hit at 0.75 and
// 1.75. The third land lies exactly on the end of the step, so the end counts as crossed. 0.25 and
// 2.5 are exact in binary, which makes this check reliable.
TEST_F(AnimatorTest, OneLongStepFiresEveryLoopItCrosses) {
    auto& log = object.addComponent<EventLog>();
    Animator& a = make(kEventGraph);
    a.setSpeed(10);
    frames(1, 0.25f);  // 2.5 s of clip time in one step: loops 0, 1 and half of 2
    EXPECT_EQ(log.count("step"), 3);
    EXPECT_EQ(log.count("land"), 3);
    EXPECT_EQ(log.count("hit"), 2);
}

// Each frozen stretch lasts 20 frames, enough for two loops if time were moving. The single step
// after three normal frames shows that the clip was still at 0 and that no events were saved up.
TEST_F(AnimatorTest, NoEventFiresAtTimeScaleZeroOrSpeedZero) {
    auto& log = object.addComponent<EventLog>();
    Animator& a = make(kEventGraph);
    Time::setTimeScale(0);
    frames(20);
    Time::setTimeScale(1);
    a.setSpeed(0);
    frames(20);
    EXPECT_TRUE(log.calls.empty());
    a.setSpeed(1);
    frames(3);
    EXPECT_EQ(log.count("step"), 1);
}

// Start's clip does not loop and has events at both ends. Go takes effect in the first frame, when
// Walk has reached only 0.1 s, so Walk's own step and land cannot add to the counts.
TEST_F(AnimatorTest, EventsAtAStatesStartAndEndFireOnceWithoutALoop) {
    auto& log = object.addComponent<EventLog>();
    Animator& a = make(kEventGraph);
    a.setBool("Go", true);
    frames(1);  // enters Start at the end of this update
    EXPECT_EQ(a.currentStateName(), "Start");
    EXPECT_EQ(log.count("land"), 0);
    frames(1);
    EXPECT_EQ(log.count("land"), 1);  // its time-0 event, at the first step in it
    frames(15);
    EXPECT_EQ(log.count("land"), 1);
    // After 16 frames in Start the time is 1.6 s, well beyond the clip's end at 1.0. The event
    // must fire when the end is crossed and not on later frames.
    EXPECT_EQ(log.count("step"), 1);  // the end event, once, though the state stays
}

// Switches the animator to another state from inside an event.
class Switcher : public Behaviour {
public:
    int hits = 0;
    // Exposes a method without parameters under the event's name, although the clip's step event
    // carries an int. A receiver may leave the argument out.
    Switcher() { expose("step", &Switcher::step); }
    void step() {
        ++hits;
        // Calls back into the animator while it is still sending events, so the component must sit
        // on the same object as the animator.
        getComponent<Animator>()->play("Start");
    }
};

TEST_F(AnimatorTest, AReceiverThatChangesTheStateEndsTheOldStatesEvents) {
    auto& log = object.addComponent<EventLog>();
    auto& sw = object.addComponent<Switcher>();
    Animator& a = make(kEventGraph);
    a.setSpeed(10);
    frames(1, 0.25f);  // would cross three steps; the first one switches to Start
    EXPECT_EQ(sw.hits, 1);
    EXPECT_EQ(log.count("hit"), 0);
    EXPECT_EQ(a.currentStateName(), "Start");
}

// Three calls use the unknown name and give one warning between them. A call of the wrong type is
// refused as well: setBool on N must leave the 5 that setInteger stored.
TEST_F(AnimatorTest, UnknownParametersWarnOncePerNameAndDoNothing) {
    Animator& a = make(kSwitchGraph);
    log::ScopedCapture capture(false);
    a.setBool("Jumpp", true);
    a.setBool("Jumpp", true);
    EXPECT_FALSE(a.getBool("Jumpp"));
    a.setInteger("Other", 3);
    a.setInteger("N", 5);
    a.setBool("N", true);  // wrong type: also a warning, once
    a.setBool("N", true);
    EXPECT_EQ(capture.count(log::Level::Warning, "\"Jumpp\""), 1u);
    EXPECT_EQ(capture.count(log::Level::Warning, "\"Other\""), 1u);
    EXPECT_EQ(capture.count(log::Level::Warning, "setBool on int parameter \"N\""), 1u);
    EXPECT_EQ(a.getInteger("N"), 5);
    EXPECT_FALSE(a.hasParameter("Jumpp"));
    EXPECT_TRUE(a.hasParameter("Go"));
}

// An animator without a graph must survive frames and queries, giving an empty state name and no
// layers. Setting a parameter still warns, as any unknown name does.
TEST_F(AnimatorTest, WithoutAGraphEverythingIsQuiet) {
    Animator& a = object.addComponent<Animator>();
    log::ScopedCapture capture(false);
    a.setBool("Jump", true);
    frames(2);
    EXPECT_EQ(a.currentStateName(), "");
    EXPECT_EQ(a.layerCount(), 0);
    EXPECT_EQ(capture.count(log::Level::Warning, "\"Jump\""), 1u);
}

// By default, switching the object off and on resets both the state and the parameters, and the
// result is visible before any frame runs. With keepStateOnDisable set, both survive: Run and Go
// as they were.
TEST_F(AnimatorTest, ReactivationStartsOverUnlessTheStateIsKept) {
    Animator& a = make(kSwitchGraph);
    a.setBool("Go", true);
    frames(2);
    object.setActive(false);
    object.setActive(true);
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_FALSE(a.getBool("Go"));

    a.keepStateOnDisable = true;
    a.setBool("Go", true);
    frames(2);
    object.setActive(false);
    object.setActive(true);
    EXPECT_EQ(a.currentStateName(), "Run");
    EXPECT_TRUE(a.getBool("Go"));
}

// A key is a time followed by x, y and z. At 0.4 s the position is 0.4 of the way to (10, 0, -2),
// giving x = 4 and z = -0.8, and the rotation is 0.4 × 90 = 36 degrees. The turning arm does not
// disturb the hand's values, because local position is relative to the parent.
TEST_F(AnimatorTest, CurvesMoveNamedChildrenLinearlyUnlessSamplingIsOff) {
    constexpr const char* json = R"({"version": 1,
      "clips": [{"name": "wave", "length": 1.0, "loop": true, "curves": [
        {"path": "Arm/Hand", "property": "position", "keys": [[0, 0, 0, 0], [1, 10, 0, -2]]},
        {"path": "Arm", "property": "rotation", "keys": [[0, 0, 0, 0], [1, 0, 90, 0]]},
        {"path": "Missing", "property": "scale", "keys": [[0, 1, 1, 1]]}]}],
      "layers": [{"name": "Base", "states": [{"name": "A", "clip": "wave"}]}]})";
    auto& arm = world.createObject("Arm", &object.transform());
    auto& hand = world.createObject("Hand", &arm.transform());
    // Opened before the animator is made, so a warning about the missing path is caught whether it
    // comes on creation or on a later frame.
    log::ScopedCapture capture(false);
    make(json);
    frames(4);
    EXPECT_NEAR(hand.transform().localPosition().x, 4.0f, 1e-4f);
    EXPECT_NEAR(hand.transform().localPosition().z, -0.8f, 1e-4f);
    EXPECT_NEAR(arm.transform().localEulerAngles().y, 36.0f, 1e-3f);
    frames(4);
    EXPECT_EQ(capture.count(log::Level::Warning, "\"Missing\""), 1u);

    GameObject& other = world.createObject("Other");
    auto& otherHand = world.createObject("Hand", &world.createObject("Arm", &other.transform()).transform());
    Animator& still = other.addComponent<Animator>(graph(json));
    // Switched off before the first frame, so no curve can have moved the hand; its position must
    // still be exactly zero.
    still.setSampleCurves(false);
    frames(4);
    EXPECT_EQ(otherHand.transform().localPosition(), Vector3::zero());
}

TEST_F(AnimatorTest, TheWorldSettingTurnsCurveSamplingOffForNewAnimators) {
    // Has to be set before the animator is made, since the setting supplies the starting value for
    // new ones.
    world.service<AnimatorSettings>().sampleCurves = false;
    EXPECT_FALSE(make(kSwitchGraph).sampleCurves());
}

// Both layers read the same parameters but keep their own current state: P moves Arms and leaves
// Body in Idle. Calling play without a layer looks for the state name across layers.
TEST_F(AnimatorTest, TwoLayersRunSideBySide) {
    Animator& a = make(R"({"version": 1, "parameters": [{"name": "P", "type": "bool"}],
      "layers": [
        {"name": "Body", "states": [{"name": "Idle"}]},
        {"name": "Arms", "states": [
          {"name": "Rest", "transitions": [{"to": "Wave", "conditions": [{"parameter": "P", "mode": "if"}]}]},
          {"name": "Wave"}]}]})");
    EXPECT_EQ(a.layerCount(), 2);
    EXPECT_EQ(a.getLayerIndex("Arms"), 1);
    a.setBool("P", true);
    frames(1);
    EXPECT_EQ(a.currentStateName(0), "Idle");
    EXPECT_EQ(a.currentStateName(1), "Wave");
    a.play("Rest");  // found on the second layer
    EXPECT_EQ(a.currentStateName(1), "Rest");
}

// The clone takes over the current state and parameter values, but owns them from then on. The
// frame steps both animators, and clearing Go on the copy sends only the copy back to Idle.
TEST_F(AnimatorTest, ClonesPlayOnFromTheSourcesState) {
    Animator& a = make(kSwitchGraph);
    a.setBool("Go", true);
    frames(2);
    GameObject& copy = world.instantiate(object);
    Animator* b = copy.getComponent<Animator>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->currentStateName(), "Run");
    b->setBool("Go", false);
    frames(1);
    EXPECT_EQ(b->currentStateName(), "Idle");
    EXPECT_EQ(a.currentStateName(), "Run");
}

// Compares two full runs in separate worlds. The speed cycles from 0.5 to 2.3, so steps differ in
// length. Walk covers about 3.5 s before Go is set at frame 150, and Start then runs about 1.14 s,
// beyond its end event. The traces thus include loops, a transition and a finished clip.
TEST_F(AnimatorTest, RunsAreRepeatable) {
    auto run = [] {
        World w;
        GameObject& o = w.createObject("R");
        auto& log = o.addComponent<EventLog>();
        Animator& a = o.addComponent<Animator>(graph(kEventGraph));
        std::string trace;
        for (int i = 0; i < 200; ++i) {
            a.setSpeed(0.5f + static_cast<float>(i % 7) * 0.3f);
            if (i == 150) a.setBool("Go", true);
            w.frame(1.0f / 60);
            // One entry per frame with the state, its time to six decimals and the number of
            // events so far, so a difference shows up in the frame where it begins.
            trace += a.currentStateName() + std::to_string(a.getCurrentAnimatorStateInfo(0).normalizedTime) +
                     std::to_string(log.calls.size()) + ";";
        }
        return trace;
    };
    EXPECT_EQ(run(), run());
}

}  // namespace
