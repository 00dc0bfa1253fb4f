/*
 * Exercises the ways of running code by name or later: messages to an object, delayed and
 * repeating invokes, coroutines and callback lists. Recorder exposes its operations under string
 * names, and the tests watch its counters and the captured log. Delays are measured by counting
 * frames of 1/60 s, so the frame counts sit just before and just after each deadline.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/scene/SceneTestSupport.h"

using namespace engine;
using scenetest::frames;
using scenetest::journal;
using scenetest::Recorder;

namespace {

class NamedCallTest : public ::testing::Test {
protected:
    void SetUp() override { journal().clear(); }
    World world;
};

TEST_F(NamedCallTest, SendMessageReachesEveryComponentWithTheOperationIncludingDisabledOnes) {
    auto& go = world.createObject("a");
    auto& r1 = go.addComponent<Recorder>("one");
    auto& r2 = go.addComponent<Recorder>("two");
    r2.setEnabled(false);
    // The result counts the components that took the call; the disabled one is among them.
    EXPECT_EQ(go.sendMessage("ping"), 2);
    EXPECT_EQ(r1.pings, 1);
    EXPECT_EQ(r2.pings, 1);
}

TEST_F(NamedCallTest, TypedArgumentsArriveConverted) {
    auto& go = world.createObject("a");
    auto& r = go.addComponent<Recorder>();
    go.sendMessage("takeInt", {Value{7}});
    go.sendMessage("takeFloat", {Value{2.5f}});
    // takeArgs receives the argument list whole, while the two operations above get a single value
    // already converted to their parameter type.
    go.sendMessage("takeArgs", {Value{1}, Value{std::string("x")}});
    EXPECT_EQ(r.lastInt, 7);
    EXPECT_FLOAT_EQ(r.lastFloat, 2.5f);
    // An assert, since the next line indexes the second argument.
    ASSERT_EQ(r.lastArgs.size(), 2u);
    EXPECT_EQ(std::get<std::string>(r.lastArgs[1]), "x");
}

TEST_F(NamedCallTest, NoReceiverAndInactiveObjectLogAnError) {
    auto& go = world.createObject("a");
    auto& r = go.addComponent<Recorder>();
    {
        // The block ends this capture before the second one begins, so the two never overlap.
        log::ScopedCapture capture;
        EXPECT_EQ(go.sendMessage("nope"), 0);
        EXPECT_TRUE(capture.contains(log::Level::Error, "nope"));
    }
    go.setActive(false);
    log::ScopedCapture capture;
    // The component does expose ping; the inactive object alone makes the count 0.
    EXPECT_EQ(go.sendMessage("ping"), 0);
    EXPECT_EQ(r.pings, 0);
    EXPECT_TRUE(capture.contains(log::Level::Error, "ping"));
}

TEST_F(NamedCallTest, InvokeFiresAfterScaledDelayAndCanBeCancelled) {
    auto& r = world.createObject("a").addComponent<Recorder>();
    r.invoke("ping", 0.5f);
    r.invoke("takeInt", 0.1f);
    EXPECT_TRUE(r.isInvoking("ping"));
    // 29 frames are 0.483 s, just short of the 0.5 s delay; two more bring it to 0.517 s.
    frames(world, 29);
    EXPECT_EQ(r.pings, 0);
    frames(world, 2);
    EXPECT_EQ(r.pings, 1);
    EXPECT_FALSE(r.isInvoking("ping"));
    r.invoke("ping", 0.2f);
    r.invoke("ping", 0.3f);
    // One cancel by name drops both pending pings. The 30 frames that follow cover 0.5 s, longer
    // than either delay.
    r.cancelInvoke("ping");
    frames(world, 30);
    EXPECT_EQ(r.pings, 1);
}

TEST_F(NamedCallTest, InvokeFreezesAtTimeScaleZero) {
    auto& r = world.createObject("a").addComponent<Recorder>();
    r.invoke("ping", 0.1f);
    Time::setTimeScale(0);
    // A full second of frames adds no scaled time, so the 0.1 s delay does not advance.
    frames(world, 60);
    EXPECT_EQ(r.pings, 0);
    Time::setTimeScale(1);
    // 7 frames at normal speed are 0.117 s, enough to use up the delay.
    frames(world, 7);
    EXPECT_EQ(r.pings, 1);
}

TEST_F(NamedCallTest, InvokeRepeatingFiresEveryRateUntilCancelled) {
    auto& r = world.createObject("a").addComponent<Recorder>();
    r.invokeRepeating("ping", 0.0f, 0.25f);
    frames(world, 60);  // 1 s: at 0, 0.25, 0.5, 0.75, (1.0)
    // A range, because the call due at 1.0 s falls right on the last frame and may or may not be
    // counted.
    EXPECT_GE(r.pings, 4);
    EXPECT_LE(r.pings, 5);
    // Without a name it cancels whatever this component has pending.
    r.cancelInvoke();
    int n = r.pings;
    frames(world, 60);
    EXPECT_EQ(r.pings, n);
}

TEST_F(NamedCallTest, InvokeKeepsFiringOnInactiveObjectsAndDiesWithTheComponent) {
    auto& go = world.createObject("a");
    auto& r = go.addComponent<Recorder>();
    r.invoke("ping", 0.1f);
    // Deactivating the object does not hold back an invoke that is already pending.
    go.setActive(false);
    frames(world, 10);
    EXPECT_EQ(r.pings, 1);
    go.setActive(true);
    r.invoke("ping", 0.1f);
    // r is gone from here on and must not be read. No expectation follows: the test passes if the
    // frames run through.
    world.destroy(go);
    frames(world, 10);  // dropped silently with the component
}

TEST_F(NamedCallTest, InvokeOfAMissingOperationLogsAnError) {
    auto& r = world.createObject("a").addComponent<Recorder>();
    // An unknown name is accepted here. The capture begins after this line, so the error must come
    // from the frame in which the call falls due.
    r.invoke("missing", 0);
    log::ScopedCapture capture;
    frames(world, 1);
    EXPECT_TRUE(capture.contains(log::Level::Error, "missing"));
}

class Sequencer : public Behaviour {
public:
    std::vector<std::string> steps;
    // Goes through three kinds of wait in turn, noting a step after each. The body uses the
    // component's own member after each wait, so the component has to outlive the sequence.
    Coroutine run() {
        steps.push_back("begin");
        co_await WaitForSeconds{0.5f};
        steps.push_back("half");
        co_await NextFrame{};
        steps.push_back("next");
        co_await WaitForSecondsRealtime{0.5f};
        steps.push_back("real");
    }
};

TEST_F(NamedCallTest, SequencesWaitScaledTimeFramesAndRealTime) {
    auto& s = world.createObject("a").addComponent<Sequencer>();
    s.startCoroutine(s.run());
    // The body has run up to its first wait by the time startCoroutine returns, without a frame.
    EXPECT_EQ(s.steps, (std::vector<std::string>{"begin"}));
    frames(world, 29);
    EXPECT_EQ(s.steps.size(), 1u);
    frames(world, 1);  // scaled time reaches 0.5 s
    EXPECT_EQ(s.steps.size(), 2u);
    frames(world, 1);
    EXPECT_EQ(s.steps.size(), 3u);
    Time::setTimeScale(0);  // real-time waits go on while the game is frozen
    // 31 frames are 0.517 s of real time, past the 0.5 s wait, though scaled time stands still.
    frames(world, 31);
    EXPECT_EQ(s.steps.back(), "real");
}

TEST_F(NamedCallTest, SequencesEndWhenTheObjectIsDeactivated) {
    auto& go = world.createObject("a");
    auto& s = go.addComponent<Sequencer>();
    s.startCoroutine(s.run());
    frames(world, 5);
    go.setActive(false);
    // Reactivating does not bring the sequence back: the 60 frames below would easily outlast its
    // 0.5 s wait, yet no step is added.
    go.setActive(true);
    frames(world, 60);
    EXPECT_EQ(s.steps, (std::vector<std::string>{"begin"}));
}

TEST(CallbackList, AddRemoveOwnHandlerAndEmptyInvoke) {
    CallbackList<int> list;
    list.invoke(1);  // empty: nothing happens
    int a = 0, b = 0;
    // The owners' values are never used; their addresses serve as distinct keys for removeOwner.
    int ownerA = 0, ownerB = 0;
    list.add([&](int v) { a += v; }, &ownerA);
    auto idB = list.add([&](int v) { b += v; }, &ownerB);
    list.invoke(2);
    list.removeOwner(&ownerA);
    list.invoke(3);
    list.remove(idB);
    list.invoke(4);
    // a saw just the 2 before its owner was removed; b saw 2 and 3, making 5; the 4 reached
    // nobody.
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 5);
    EXPECT_TRUE(list.empty());
}

}  // namespace
