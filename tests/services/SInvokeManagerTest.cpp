/*
 * Queues delayed calls on the invoke manager, steps the world in frames of an eighth of a second
 * and checks which calls reached a Receiver and in what order. A call waits in m_ListInvoke with
 * its remaining delay, which shrinks by the scaled frame time, and leaves the list when it fires,
 * is cancelled or can't be delivered. Within a frame the list is walked from the newest call to
 * the oldest. The default step of 0.125 s is exact in binary, so the frame in which a delay runs
 * out is not blurred by rounding.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "services/SInvokeManager.h"

namespace {

constexpr int kMagnet = 3;      // two power-up types, as ints
constexpr int kBulletTime = 7;

// Records every call it receives as "name:firstIntParameter".
class Receiver : public engine::Behaviour {
public:
    // An entry is the first parameter as text, or "-" for a call without parameters; a string such
    // as "magnet" is recorded as "0".
    std::vector<std::string> calls;
    bool cancelAllWhenCalled = false;
    bool addWhenCalled = false;

    // Both names lead to the same handler, so the record can't tell which one was called; tests
    // tell calls apart by their parameter.
    Receiver() {
        expose("fire", &Receiver::fire);
        expose("endPowerUp", &Receiver::fire);
    }
    void fire(const engine::Args& a) {
        std::string tag = a.empty() ? "-" : std::to_string(engine::valueAsInt(a[0]));
        calls.push_back(tag);
        // Empties the manager's list while the manager is still walking it.
        if (cancelAllWhenCalled) SInvokeManager::GetInstance()->cancelInvoke();
        if (addWhenCalled) {
            // Cleared before the new call is queued, so that the added call doesn't queue another
            // one in turn.
            addWhenCalled = false;
            SInvokeManager::GetInstance()->invokeMethod(gameObject(), "fire", 0, {99});
        }
    }
};

class SInvokeManagerTest : public ::testing::Test {
protected:
    // Members are initialised in this order: the world has to exist before the target is created
    // in it, and the target before its Receiver.
    engine::World world;
    SInvokeManager& im = *SInvokeManager::GetInstance();
    engine::GameObject& target = world.createObject("target");
    Receiver& rx = target.addComponent<Receiver>();

    void frames(int n, float dt = 0.125f) {
        for (int i = 0; i < n; ++i) world.frame(dt);
    }
};

TEST_F(SInvokeManagerTest, IsAServiceOnItsOwnObject) {
    EXPECT_EQ(SInvokeManager::GetInstance(), &im);
    EXPECT_EQ(im.gameObject().name(), "SInvokeManager");
    EXPECT_FALSE(im.m_UpdateInvoke);  // starts paused
}

TEST_F(SInvokeManagerTest, CallsFireInTheFrameTheirTimeRunsOut) {
    im.invokeMethod(target, "fire", 0.5f, {1});
    // Queued second but due first: 0.2 s runs out in the second frame (0.25 s), 0.5 s in the
    // fourth.
    im.invokeMethod(target, "fire", 0.2f, {2});
    frames(1);
    EXPECT_TRUE(rx.calls.empty());
    frames(1);  // 0.25 s: the 0.2 s call
    EXPECT_EQ(rx.calls, (std::vector<std::string>{"2"}));
    frames(1);
    EXPECT_EQ(rx.calls.size(), 1u);
    frames(1);  // 0.5 s
    EXPECT_EQ(rx.calls, (std::vector<std::string>{"2", "1"}));
    EXPECT_TRUE(im.m_ListInvoke.empty());
}

TEST_F(SInvokeManagerTest, ZeroDelayFiresAtTheFirstStepAndCallsAddedByACallWaitAFrame) {
    rx.addWhenCalled = true;
    im.invokeMethod(target, "fire", 0, {5});
    frames(1);
    EXPECT_EQ(rx.calls, (std::vector<std::string>{"5"}));
    // The call added during the walk has zero delay too, yet it is still pending here and fires
    // one frame later.
    ASSERT_EQ(im.m_ListInvoke.size(), 1u);
    frames(1);
    EXPECT_EQ(rx.calls, (std::vector<std::string>{"5", "99"}));
}

TEST_F(SInvokeManagerTest, PauseKeepsTheTimeLeftAndAnyNewCallResumesAll) {
    im.invokeMethod(target, "fire", 0.25f, {1});
    frames(1);
    im.pauseInvoke();
    frames(10);
    EXPECT_TRUE(rx.calls.empty());
    ASSERT_EQ(im.m_ListInvoke.size(), 1u);
    // One frame of 0.125 s was taken off before the pause; the ten paused frames took nothing.
    EXPECT_FLOAT_EQ(im.m_ListInvoke[0].delay, 0.125f);
    im.invokeMethod(target, "fire", 0.5f, {2});
    // The new call also woke the old one, whose last 0.125 s is used up by this frame. The new
    // call drops to 0.375 s, which the three frames after the next resume finish.
    frames(1);
    EXPECT_EQ(rx.calls, (std::vector<std::string>{"1"}));

    im.pauseInvoke();
    im.resumeInvoke("anything");
    frames(3);
    EXPECT_EQ(rx.calls, (std::vector<std::string>{"1", "2"}));
}

TEST_F(SInvokeManagerTest, CancelByNameAndTypeRemovesOnlyThoseCalls) {
    im.invokeMethod(target, "endPowerUp", 1, {kMagnet});
    im.invokeMethod(target, "endPowerUp", 1, {kBulletTime});
    im.invokeMethod(target, "endPowerUp", 1, {});
    im.invokeMethod(target, "endPowerUp", 1, {std::string("magnet")});
    im.invokeMethod(target, "fire", 1, {kMagnet});
    im.invokeMethod(target, "endPowerUp", 1, {kMagnet, 2.0f});
    // Matches the method name and an integer first parameter; further parameters don't matter. Two
    // of the six calls go, {3} and {3, 2.0}, while the other type, the empty list, the string and
    // the "fire" call stay.
    im.cancelInvoke("endPowerUp", kMagnet);
    ASSERT_EQ(im.m_ListInvoke.size(), 4u);
    frames(8);
    EXPECT_EQ(rx.calls, (std::vector<std::string>{"3", "0", "-", "7"}));  // newest first within a frame
}

TEST_F(SInvokeManagerTest, CancelAllRemovesEverything) {
    im.invokeMethod(target, "fire", 0.1f, {1});
    im.invokeMethod(target, "fire", 0.3f, {2});
    im.cancelInvoke();
    frames(4);
    EXPECT_TRUE(rx.calls.empty());
    EXPECT_TRUE(im.m_ListInvoke.empty());
}

TEST_F(SInvokeManagerTest, ACallThatCancelsEverythingEndsTheWalkCleanly) {
    rx.cancelAllWhenCalled = true;
    im.invokeMethod(target, "fire", 0.1f, {1});
    im.invokeMethod(target, "fire", 0.1f, {2});
    im.invokeMethod(target, "fire", 0.1f, {3});
    frames(1);
    // Call 3 is the newest, so it runs first and removes 1 and 2 before the walk gets to them.
    EXPECT_EQ(rx.calls, (std::vector<std::string>{"3"}));  // the others were cancelled by it
    EXPECT_TRUE(im.m_ListInvoke.empty());
}

TEST_F(SInvokeManagerTest, DestroyedTargetIsDroppedSilently) {
    engine::GameObject& gone = world.createObject("gone");
    gone.addComponent<Receiver>();
    im.invokeMethod(gone, "fire", 0.1f, {1});
    world.destroy(gone);
    engine::log::ScopedCapture capture(false);
    frames(1);
    EXPECT_TRUE(im.m_ListInvoke.empty());
    EXPECT_EQ(capture.count(engine::log::Level::Error, ""), 0u);
}

TEST_F(SInvokeManagerTest, MissingOperationIsLoggedAndRemoved) {
    im.invokeMethod(target, "noSuchOperation", 0.1f, {1});
    engine::log::ScopedCapture capture(false);
    frames(1);
    EXPECT_TRUE(capture.contains(engine::log::Level::Error, "noSuchOperation"));
    // A call that can't be delivered is dropped after its error, so it isn't tried again in later
    // frames.
    EXPECT_TRUE(im.m_ListInvoke.empty());
}

TEST_F(SInvokeManagerTest, TimeScaleZeroFreezesPendingCalls) {
    im.invokeMethod(target, "fire", 0.25f, {1});
    engine::Time::setTimeScale(0);
    frames(20);
    EXPECT_TRUE(rx.calls.empty());
    EXPECT_FLOAT_EQ(im.m_ListInvoke.at(0).delay, 0.25f);
    engine::Time::setTimeScale(0.5f);  // slow motion: half speed
    // At half speed a frame takes off 0.0625 s: three frames leave 0.0625 s of the 0.25 s, and the
    // fourth fires the call.
    frames(3);
    EXPECT_TRUE(rx.calls.empty());
    frames(1);
    EXPECT_EQ(rx.calls.size(), 1u);
    engine::Time::setTimeScale(1);
}

TEST_F(SInvokeManagerTest, PendingCallsSurviveASceneChange) {
    world.registerScene("Next", [](engine::World& w) { w.createObject("fresh"); });
    engine::GameObject& keeper = world.createObject("keeper");
    world.dontDestroyOnLoad(keeper);
    Receiver& kept = keeper.addComponent<Receiver>();
    im.invokeMethod(keeper, "fire", 0.25f, {1});
    im.invokeMethod(target, "fire", 0.25f, {2});
    // The manager and the keeper outlive the load, while the target goes with its scene. Its call
    // is then discarded without an error, just as for a target destroyed by hand.
    world.loadScene("Next");
    engine::log::ScopedCapture capture(false);
    frames(2);
    EXPECT_EQ(kept.calls, (std::vector<std::string>{"1"}));
    EXPECT_EQ(SInvokeManager::GetInstance(), &im);
    EXPECT_TRUE(im.m_ListInvoke.empty());
    EXPECT_EQ(capture.count(engine::log::Level::Error, ""), 0u);
}

TEST(SInvokeManagerRecord, SetDReturnsAChangedCopy) {
    SInvokeManager::mapInvoke m;
    m.method = "fire";
    m.delay = 2;
    m.parameters = {1};
    SInvokeManager::mapInvoke c = m.setD(0.5f);
    EXPECT_EQ(c.delay, 0.5f);
    EXPECT_EQ(c.method, "fire");
    EXPECT_EQ(c.parameters, m.parameters);
    EXPECT_EQ(m.delay, 2);
}

}  // namespace
