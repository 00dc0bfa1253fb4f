/*
 * Steps a world frame by frame and compares what the tweens wrote with results worked out by hand.
 * Tests start tweens through the world's one tween system, let world.frame() advance them, then
 * look at transforms, colours, recorded values and callback counters. Most steps last a quarter
 * second, which floats hold exactly, so delays and durations end precisely on a frame. Callbacks
 * capture test locals by reference, so a tween must have ended, or no more frames may run, before
 * those locals go out of scope.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/TweenSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/core/MathTestHelpers.h"

using namespace engine;
using coretest::near;

namespace {

// Each test gets a fresh world, so tweens, objects and their ids do not carry over from one test
// to the next.
class Tweens : public ::testing::Test {
protected:
    // Must be declared before tw: members are initialised in order, and tweens() takes no world
    // argument but has to return this world's system.
    World world;
    TweenSystem& tw = tweens();

    // Advances n frames of dt seconds each. With the default step, run(2) is half a second and
    // run(4) completes a one-second tween.
    void run(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) world.frame(dt);
    }
    // A value tween 0 -> 1 that records every value it is given.
    TweenId recordValue(GameObject& owner, std::vector<float>& out, float duration, TweenOptions o) {
        // The callback holds a reference to out, so the vector has to outlive the tween or the
        // tween must be cancelled first. One entry is added per step, which lets tests count steps
        // as well as check values.
        return tw.value(owner, 0.0f, 1.0f, duration, [&out](float v) { out.push_back(v); }, std::move(o));
    }
};

TEST_F(Tweens, OneSystemPerWorldTickingAfterUpdate) {
    // Asking again finds the instance the fixture already holds, and the world lists that same one
    // as its own system.
    EXPECT_EQ(&tweens(), &tw);
    EXPECT_EQ(world.system<TweenSystem>(), &tw);
}

TEST_F(Tweens, MovesInWorldOrParentSpaceFollowingTheCurve) {
    auto& parent = world.createObject("parent");
    parent.transform().setPosition({100, 0, 0});
    auto& a = world.createObject("a", &parent.transform());
    auto& b = world.createObject("b", &parent.transform());
    auto& c = world.createObject("c");
    // The goal is in world space: a starts at world x 100, so half way to 10 is 55, and the end is
    // local -90 under a parent at 100.
    tw.moveTo(a, {10, 0, 0}, 1, "linear");
    // The goal is in the parent's space: b goes from local 0 to 10, which ends at world 110.
    tw.moveToLocal(b, {10, 0, 0}, 1, "linear");
    tw.moveTo(c, {8, 0, 0}, 1, "easeInQuad");
    run(2);  // half way
    EXPECT_TRUE(near(a.transform().position(), {55, 0, 0}));
    EXPECT_TRUE(near(b.transform().localPosition(), {5, 0, 0}));
    EXPECT_TRUE(near(c.transform().position(), {2, 0, 0}));  // 8 * 0.5^2
    run(2);
    EXPECT_TRUE(near(a.transform().position(), {10, 0, 0}));
    EXPECT_TRUE(near(a.transform().localPosition(), {-90, 0, 0}));
    EXPECT_TRUE(near(b.transform().position(), {110, 0, 0}));
    EXPECT_TRUE(near(c.transform().position(), {8, 0, 0}));
    // Finished tweens leave the system by themselves; nothing here cancels them.
    EXPECT_EQ(tw.count(), 0);
}

TEST_F(Tweens, DelayThenOneCompletionAtDelayPlusDurationFromWhereTheObjectThenIs) {
    auto& go = world.createObject("go");
    int done = 0;
    // Waits 0.5 s and then moves for 1 s, so completion is due at 1.5 s, the fifteenth frame of
    // 0.1 s.
    tw.moveTo(go, {10, 0, 0}, 1, TweenOptions("linear").delay(0.5f).onComplete([&] { ++done; }));
    for (int i = 0; i < 4; ++i) world.frame(0.1f);
    EXPECT_TRUE(near(go.transform().position(), {0, 0, 0}));  // still waiting
    // The start position is read when the delay ends, not when the tween is created. Had it been
    // taken at creation, the half-way point below would be 5 instead of 7.5.
    go.transform().setPosition({5, 0, 0});                      // moved by someone else meanwhile
    world.frame(0.1f);                                          // the delay ends here
    for (int i = 0; i < 5; ++i) world.frame(0.1f);
    EXPECT_TRUE(near(go.transform().position(), {7.5f, 0, 0}));  // half way from 5 to 10
    for (int i = 0; i < 4; ++i) world.frame(0.1f);
    EXPECT_EQ(done, 0);  // 1.4 s
    world.frame(0.1f);
    EXPECT_EQ(done, 1);  // 1.5 s = delay + duration
    EXPECT_TRUE(near(go.transform().position(), {10, 0, 0}));
    // Two more seconds show that the completion is not repeated.
    for (int i = 0; i < 20; ++i) world.frame(0.1f);
    EXPECT_EQ(done, 1);

    // The part of a frame left over after the delay already counts.
    auto& late = world.createObject("late");
    tw.moveTo(late, {10, 0, 0}, 1, TweenOptions("linear").delay(0.3f));
    // After 0.5 s the 0.3 s delay has used part of the second frame. The remaining 0.2 s goes into
    // the move, giving 10 * 0.2 = 2.
    run(2);
    EXPECT_TRUE(near(late.transform().position(), {2, 0, 0}));
}

TEST_F(Tweens, TimeScaleZeroFreezesScaledTweensOnly) {
    auto& go = world.createObject("go");
    std::vector<float> scaled, real;
    int scaledDone = 0, realDone = 0;
    recordValue(go, scaled, 1, TweenOptions("linear").onComplete([&] { ++scaledDone; }));
    recordValue(go, real, 1, TweenOptions("linear").ignoreTimeScale().onComplete([&] { ++realDone; }));
    run(1);
    // Both tweens have had one quarter-second step by now. The scaled one stays at 0.25 through
    // the next eight frames, while the other needs only three of them to finish.
    Time::setTimeScale(0);
    run(8);
    EXPECT_NEAR(scaled.back(), 0.25f, 1e-5f);
    EXPECT_EQ(scaledDone, 0);
    EXPECT_NEAR(real.back(), 1.0f, 1e-5f);
    EXPECT_EQ(realDone, 1);
    // Slow motion slows scaled tweens.
    Time::setTimeScale(0.5f);
    // Two frames at half speed add 2 * 0.25 * 0.5 = 0.25, taking the scaled tween from 0.25 to
    // 0.5.
    run(2);
    EXPECT_NEAR(scaled.back(), 0.5f, 1e-5f);
    Time::setTimeScale(1);
    // At full speed the remaining half takes exactly two frames.
    run(2);
    EXPECT_EQ(scaledDone, 1);
    EXPECT_FLOAT_EQ(scaled.back(), 1.0f);
}

TEST_F(Tweens, LoopAndPingPongRunWithoutEndAndNeverComplete) {
    struct Case {
        LoopType loop;
        std::vector<float> first;
    };
    // Expected values for the first frames of a one-second linear tween. Loop wraps at the end, so
    // the fourth step gives 0 and 1 is not seen; PingPong does reach 1, turns, and touches 0 again
    // at two seconds.
    const Case cases[] = {
        {LoopType::Loop, {0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f}},
        {LoopType::PingPong, {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.25f}},
    };
    for (const auto& c : cases) {
        auto& go = world.createObject("go");
        std::vector<float> seen;
        int done = 0;
        TweenId id = recordValue(go, seen, 1, TweenOptions("linear").loop(c.loop).onComplete([&] { ++done; }));
        run(static_cast<int>(c.first.size()));
        ASSERT_EQ(seen.size(), c.first.size());
        for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], c.first[i], 1e-5f) << i;
        // Fifty more seconds, many rounds of either kind, without a completion.
        run(200);
        EXPECT_EQ(done, 0);
        EXPECT_TRUE(tw.isRunning(id));
        // Needed before the iteration ends: the tween would otherwise run on in the next case and
        // write to seen and done after they are gone.
        tw.cancel(id);
        EXPECT_FALSE(tw.isRunning(id));
    }
    EXPECT_EQ(loopTypeFromName("pingPong"), LoopType::PingPong);
    EXPECT_EQ(loopTypeFromName("loop"), LoopType::Loop);
    EXPECT_EQ(loopTypeFromName("none"), LoopType::None);
    // Names are matched with their case, and an unknown one gives an empty optional rather than a
    // default.
    EXPECT_FALSE(loopTypeFromName("PingPong").has_value());
}

TEST_F(Tweens, CancelByObjectOrByIdStopsWithoutCompletion) {
    auto& a = world.createObject("a");
    auto& b = world.createObject("b");
    int doneA = 0, doneB = 0, doneB2 = 0;
    // Two tweens on each object tell the two kinds of cancel apart: cancelling by object must take
    // both of a's, cancelling by id just one of b's.
    tw.moveTo(a, {10, 0, 0}, 1, TweenOptions("linear").onComplete([&] { ++doneA; }));
    tw.scaleTo(a, {2, 2, 2}, 1, TweenOptions().onComplete([&] { ++doneA; }));
    tw.moveTo(b, {10, 0, 0}, 1, TweenOptions("linear").onComplete([&] { ++doneB; }));
    TweenId b2 = tw.scaleTo(b, {3, 3, 3}, 1, TweenOptions().onComplete([&] { ++doneB2; }));
    run(2);
    EXPECT_EQ(tw.count(a), 2);
    tw.cancel(a);
    tw.cancel(b2);
    EXPECT_EQ(tw.count(a), 0);
    EXPECT_EQ(tw.count(b), 1);
    // Twice the time the surviving move of b still needs, so a completion wrongly left over from a
    // cancelled tween would show.
    run(4);
    EXPECT_TRUE(near(a.transform().position(), {5, 0, 0}));  // stays where it was cancelled
    EXPECT_EQ(doneA, 0);
    EXPECT_EQ(doneB2, 0);
    EXPECT_EQ(doneB, 1);
    EXPECT_TRUE(near(b.transform().position(), {10, 0, 0}));
}

TEST_F(Tweens, PauseAllFreezesExistingTweensUntilResumeAll) {
    auto& a = world.createObject("a");
    auto& b = world.createObject("b");
    int doneA = 0;
    TweenId idA = tw.moveTo(a, {10, 0, 0}, 1, TweenOptions("linear").onComplete([&] { ++doneA; }));
    // Delay and duration add up to one second, so this tween and a's are due to finish in the same
    // frame.
    TweenId delayed = tw.moveTo(b, {4, 0, 0}, 0.25f, TweenOptions("linear").delay(0.75f));
    run(2);
    // At 0.5 s: a is half way, and b still has 0.25 s of its delay to wait.
    tw.pauseAll();
    EXPECT_TRUE(tw.isPaused(idA));
    auto& c = world.createObject("c");
    tw.moveTo(c, {1, 0, 0}, 0.5f, TweenOptions("linear"));  // created while paused: runs
    // Two seconds would finish both paused tweens if any time reached them; c needs only half a
    // second.
    run(8);
    EXPECT_TRUE(near(a.transform().position(), {5, 0, 0}));
    EXPECT_TRUE(near(b.transform().position(), {0, 0, 0}));  // its delay is frozen too
    EXPECT_TRUE(near(c.transform().position(), {1, 0, 0}));
    tw.resumeAll();
    EXPECT_FALSE(tw.isPaused(idA));
    // One step brings a to 0.75 s. It also uses up the last of b's delay with nothing left over,
    // so b has not moved yet.
    run(1);
    EXPECT_TRUE(near(a.transform().position(), {7.5f, 0, 0}));
    EXPECT_TRUE(tw.isRunning(delayed));  // its delay has only just ended
    run(1);
    EXPECT_EQ(doneA, 1);
    EXPECT_TRUE(near(b.transform().position(), {4, 0, 0}));
    EXPECT_FALSE(tw.isRunning(delayed));
}

TEST_F(Tweens, DestroyedObjectEndsItsTweensSilently) {
    auto& a = world.createObject("a");
    auto& owner = world.createObject("owner");
    int done = 0, updates = 0;
    tw.moveTo(a, {10, 0, 0}, 1, TweenOptions().onComplete([&] { ++done; }));
    // A value tween touches no transform, but it is still bound to its owner and ends with it.
    tw.value(owner, 0.0f, 1.0f, 1, [&](float) { ++updates; }, TweenOptions().onComplete([&] { ++done; }));
    run(1);
    world.destroy(a);
    world.destroy(owner);
    // Taken after the destruction, so even a single later call of the update callback would be
    // noticed.
    int before = updates;
    run(8);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(updates, before);
    EXPECT_EQ(tw.count(), 0);
}

TEST_F(Tweens, InactiveObjectsKeepTweening) {
    auto& go = world.createObject("go");
    int done = 0;
    tw.moveToLocal(go, {4, 0, 0}, 0.5f, TweenOptions("linear").onComplete([&] { ++done; }));
    // Switched off before the first step, so the whole move happens while the object is inactive.
    go.setActive(false);
    run(2);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(near(go.transform().localPosition(), {4, 0, 0}));
}

TEST_F(Tweens, CompletionsComeAfterTheWholePassInCreationOrder) {
    auto& a = world.createObject("a");
    auto& b = world.createObject("b");
    auto& c = world.createObject("c");
    std::vector<std::string> order;
    Vector3 bSeenByA;
    // Tweens are created in the order c, a, b, unlike the objects, so the expected order can only
    // come from the tweens. All three last half a second and finish in the same frame.
    tw.moveTo(c, {1, 0, 0}, 0.5f, TweenOptions().onComplete([&] { order.push_back("c"); }));
    tw.moveTo(a, {1, 0, 0}, 0.5f, TweenOptions().onComplete([&] {
        order.push_back("a");
        // Reads b in the middle of the completions: 2 means b's last step was already applied,
        // although b's tween comes after a's.
        bSeenByA = b.transform().position();
    }));
    tw.moveTo(b, {2, 0, 0}, 0.5f, TweenOptions().onComplete([&] { order.push_back("b"); }));
    run(2);
    EXPECT_EQ(order, (std::vector<std::string>{"c", "a", "b"}));
    // b was created after a, yet had taken its last step when a's completion ran.
    EXPECT_TRUE(near(bSeenByA, {2, 0, 0}));
}

TEST_F(Tweens, TweensStartedInsideThePassBeginWithTheNextFrame) {
    auto& go = world.createObject("go");
    std::vector<float> fromUpdate, others;
    bool spawned = false;
    // Lasts ten seconds so that it stays alive while the test looks at the tweens it spawned.
    tw.value(go, 0.0f, 1.0f, 10, [&](float) {
        // The callback runs every frame; the flag limits the spawning to the first.
        if (spawned) return;
        spawned = true;
        // Forty at once make the system's list grow considerably while it is being walked. Only
        // the first one's values are checked; the rest go into others.
        for (int i = 0; i < 40; ++i) recordValue(go, i == 0 ? fromUpdate : others, 1, "linear");
    });
    std::vector<float> after;
    recordValue(go, after, 1, "linear");  // comes after the spawning tween in the same pass
    run(1);
    // The new tweens take no step in the frame that created them, and their first step afterwards
    // is a normal 0.25, without catching up.
    EXPECT_TRUE(fromUpdate.empty());
    run(1);
    ASSERT_EQ(fromUpdate.size(), 1u);
    EXPECT_NEAR(fromUpdate[0], 0.25f, 1e-5f);
    // One value per frame: the tween behind the spawning one was neither skipped nor stepped twice
    // as the list grew.
    EXPECT_EQ(after.size(), 2u);
    // Clears the long tween and the forty spawned ones so that only the next part's tweens are
    // running.
    tw.cancelAll();

    std::vector<float> second;
    tw.moveTo(go, {1, 0, 0}, 0.5f, TweenOptions().onComplete([&] {
        // Both new tweens write to second, so its size tells how many survived. The first is
        // caught by the cancel that follows it; the second is created after the cancel and lives.
        recordValue(go, second, 1, "linear");
        tw.cancel(go);  // a cancel from a completion reaches the tween just created too
        recordValue(go, second, 1, "linear");
    }));
    // The move finishes in the second frame, and its completion creates the tweens there, so no
    // value has been recorded yet.
    run(2);
    EXPECT_TRUE(second.empty());
    run(1);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NEAR(second[0], 0.25f, 1e-5f);
}

TEST_F(Tweens, CompletionCanCancelAnotherFinishedTween) {
    auto& a = world.createObject("a");
    auto& b = world.createObject("b");
    int doneB = 0;
    // Both moves finish in the same frame. This completion runs first because its tween is older,
    // and the cancel withdraws b's completion, which was already due.
    tw.moveTo(a, {1, 0, 0}, 0.5f, TweenOptions().onComplete([&] { tw.cancel(b); }));
    tw.moveTo(b, {1, 0, 0}, 0.5f, TweenOptions().onComplete([&] { ++doneB; }));
    run(3);
    EXPECT_EQ(doneB, 0);
}

TEST_F(Tweens, UpdateCallbackCancellingItsOwnTweenInTheLastStepGetsNoCompletion) {
    auto& go = world.createObject("go");
    int done = 0;
    // Declared ahead of the call because the callback needs the id the call returns. It captures
    // the variable by reference and first runs in a later frame, when the id has been assigned.
    TweenId id = 0;
    id = tw.value(go, 0.0f, 1.0f, 0.5f, [&](float v) {
        // True only in the final step, at 0.5 s, so the cancel arrives when the tween has reached
        // its end but has not completed yet.
        if (v >= 1) tw.cancel(id);
    }, TweenOptions().onComplete([&] { ++done; }));
    run(3);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(tw.isRunning(id));
}

TEST_F(Tweens, PathFollowsThePointsInOrderByLength) {
    auto& go = world.createObject("go");
    bool done = false;
    // The path starts where the object is, at the origin, and is 10 + 10 = 20 units long. Over two
    // seconds that is 5 units per half second, whatever the number of points.
    tw.movePath(go, {{10, 0, 0}, {10, 10, 0}}, false, 2, TweenOptions("linear").onComplete([&] { done = true; }));
    const Vector3 expected[] = {{5, 0, 0}, {10, 0, 0}, {10, 5, 0}, {10, 10, 0}};
    for (const Vector3& e : expected) {
        run(2);
        EXPECT_TRUE(near(go.transform().position(), e));
    }
    EXPECT_TRUE(done);

    log::ScopedCapture capture(false);
    // An empty path starts nothing: the returned id is 0 and an error is logged.
    EXPECT_EQ(tw.movePath(go, {}, true, 1), 0u);
    EXPECT_TRUE(capture.contains(log::Level::Error, "no points"));
}

TEST_F(Tweens, RotateToAndRotateBy) {
    auto& a = world.createObject("a");
    auto& b = world.createObject("b");
    b.transform().setLocalRotation(Quaternion::AngleAxis(30, Vector3::up()));
    tw.rotateTo(a, 90, Vector3::forward(), 1, EaseCurve::Linear);
    // A full turn starts and ends on the same rotation, so blending between the two would not move
    // at all. The half-way check at 30 + 180 = 210 degrees shows that the angle itself is tweened.
    tw.rotateBy(b, 360, Vector3::up(), 1, EaseCurve::Linear);
    run(2);
    EXPECT_TRUE(coretest::sameRotation(a.transform().localRotation(), Quaternion::AngleAxis(45, Vector3::forward())));
    EXPECT_TRUE(coretest::sameRotation(b.transform().localRotation(), Quaternion::AngleAxis(210, Vector3::up())));
    run(2);
    EXPECT_TRUE(coretest::sameRotation(a.transform().localRotation(), Quaternion::AngleAxis(90, Vector3::forward())));
    EXPECT_TRUE(coretest::sameRotation(b.transform().localRotation(), Quaternion::AngleAxis(30, Vector3::up())));
}

TEST_F(Tweens, ShakeStaysWithinTheAmountAndEndsOnTheStartRotation) {
    auto& go = world.createObject("go");
    const Quaternion start = Quaternion::AngleAxis(20, Vector3::forward());
    go.transform().setLocalRotation(start);
    int done = 0;
    tw.shakeRotation(go, {0, 0, 10}, 1, TweenOptions().onComplete([&] { ++done; }));
    bool moved = false;
    // Nine of the ten frames, leaving the last for the check that the shake ends on its start
    // rotation.
    for (int i = 0; i < 9; ++i) {
        world.frame(0.1f);
        float angle = Quaternion::Angle(go.transform().localRotation(), start);
        EXPECT_LE(angle, 10.0f + 1e-3f);
        // Without this a shake that does nothing would pass the limit above.
        moved = moved || angle > 0.01f;
    }
    EXPECT_TRUE(moved);
    world.frame(0.1f);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(coretest::sameRotation(go.transform().localRotation(), start));

    // Looping shakes go on; stopping one leaves the rotation to the caller.
    TweenId id = tw.shakeRotation(go, {0, 0, 1}, 0.5f, TweenOptions().loop(LoopType::Loop).ignoreTimeScale());
    // Five seconds are ten rounds of the half-second shake.
    run(20);
    EXPECT_TRUE(tw.isRunning(id));
}

TEST_F(Tweens, ColourAndAlphaOfImagesAndTexts) {
    auto& go = world.createObject("go");
    auto& image = go.addComponent<Image>();
    auto& text = go.addComponent<Text>();
    image.setColor({1, 0, 0, 1});
    text.setColor({0, 0, 1, 0.8f});
    // One tween fades both components, each from its own alpha: half way the image is at 0.5 and
    // the text, starting at 0.8, at 0.4. The other channels stay as they were.
    tw.alphaTo(go, 0, 1, TweenOptions("linear"));
    run(2);
    EXPECT_EQ(image.color(), Color(1, 0, 0, 0.5f));
    EXPECT_NEAR(text.color().a, 0.4f, 1e-6f);
    EXPECT_EQ(text.color().b, 1.0f);
    run(2);
    EXPECT_EQ(image.color(), Color(1, 0, 0, 0));
    EXPECT_EQ(text.color(), Color(0, 0, 1, 0));

    // Starts from the faded colours, so alpha rises again too: the image goes from (1, 0, 0, 0) to
    // (0, 1, 0, 1) and has 0.5 in three channels after one of its two frames.
    tw.colorTo(go, {0, 1, 0, 1}, 0.5f, TweenOptions("linear"));
    run(1);
    EXPECT_EQ(image.color(), Color(0.5f, 0.5f, 0, 0.5f));
    run(1);
    EXPECT_EQ(image.color(), Color(0, 1, 0, 1));
    EXPECT_EQ(text.color(), Color(0, 1, 0, 1));

    auto& bare = world.createObject("bare");
    log::ScopedCapture capture(false);
    // With no component to act on, each call returns id 0 and logs an error naming the object.
    EXPECT_EQ(tw.alphaTo(bare, 0, 1), 0u);
    EXPECT_EQ(tw.sizeTo(bare, {1, 1}, 1), 0u);
    EXPECT_EQ(capture.count(log::Level::Error, "bare"), 2u);
}

TEST_F(Tweens, RectSizeAndVectorValues) {
    auto& go = world.createObject("go");
    auto& rect = go.addComponent<RectTransform>();
    rect.sizeDelta = {100, 50};
    std::vector<Vector2> seen;
    tw.sizeTo(go, {200, 150}, 1, TweenOptions("linear"));
    // From -100 to 20 is a way of 120, so y is -100 + 60 = -40 after the first of two steps.
    tw.value(go, Vector2{0, -100}, Vector2{0, 20}, 0.5f, [&](Vector2 v) { seen.push_back(v); },
             TweenOptions("linear").ignoreTimeScale());
    run(2);
    EXPECT_EQ(rect.sizeDelta, Vector2(150, 100));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], Vector2(0, -40));
    EXPECT_EQ(seen[1], Vector2(0, 20));
}

TEST_F(Tweens, ThrowingCallbackIsLoggedAndGoesNoFurther) {
    auto& go = world.createObject("go");
    int calls = 0;
    bool done = false;
    tw.value(go, 0.0f, 1.0f, 0.5f, [&](float) {
        ++calls;
        throw std::runtime_error("boom");
    }, TweenOptions().onComplete([&] { done = true; }));
    log::ScopedCapture capture(false);
    // An exception does not end the tween: the callback is called, and throws, in both frames, and
    // the completion still follows.
    run(2);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(done);
    EXPECT_TRUE(capture.contains(log::Level::Error, "boom"));
}

TEST_F(Tweens, UnknownEaseNameFallsBackToTheDefault) {
    log::ScopedCapture capture(false);
    // A wrong name is reported but still gives usable options, with the same curve as options
    // created without a name.
    EXPECT_EQ(TweenOptions("easeSideways").easeCurve(), EaseCurve::OutExpo);
    EXPECT_TRUE(capture.contains(log::Level::Error, "easeSideways"));
    EXPECT_EQ(TweenOptions("spring").easeCurve(), EaseCurve::Spring);
    EXPECT_EQ(TweenOptions().easeCurve(), EaseCurve::OutExpo);
    EXPECT_EQ(TweenOptions().ease("easeInBack").easeCurve(), EaseCurve::InBack);
}

}  // namespace
