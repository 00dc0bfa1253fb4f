/*
 * Exercises the tween service by starting moves, scales and fades on fresh objects and stepping
 * the world in fixed frames up to the moment each effect is due. The fixture holds the world and
 * the service instance. Receiver components stand in for the parents that get completion calls,
 * and record the name and arguments of each call. Several tests also look into m_ObjParent, the
 * service's map from a tweened object's id to the parent waiting for its completion.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Easing.h"
#include "engine/anim/TweenSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/STweenManager.h"
#include "tests/engine/core/MathTestHelpers.h"

using namespace engine;
using coretest::near;

namespace {

// Records every completion call it receives.
class Receiver : public Behaviour {
public:
    struct Call {
        std::string op;
        Args args;
    };
    std::vector<Call> calls;
    // Completion calls arrive by name, so a method must be exposed under the exact string that a
    // test passes to the tween.
    Receiver() {
        expose("scaleDownTexts", &Receiver::scaleDownTexts);
        expose("changeScene", &Receiver::changeScene);
        expose("first", &Receiver::first);
        expose("second", &Receiver::second);
    }
    void scaleDownTexts(const Args& a) { calls.push_back({"scaleDownTexts", a}); }
    void changeScene(const Args& a) { calls.push_back({"changeScene", a}); }
    void first(const Args& a) { calls.push_back({"first", a}); }
    void second(const Args& a) { calls.push_back({"second", a}); }
};

class TweenManager : public ::testing::Test {
protected:
    World world;
    // Members are initialised in declaration order, so the world already exists when the instance
    // is asked for. Keep this below it.
    STweenManager* stm = STweenManager::GetInstance();

    // A quarter second is exact in binary, so frame times add up without rounding and run(4) is
    // exactly one second. Tests can therefore check the very frame on which a tween ends.
    void run(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) world.frame(dt);
    }
    Receiver& receiver(const std::string& name) { return world.createObject(name).addComponent<Receiver>(); }
};

TEST_F(TweenManager, OneInstanceOnAPersistentObject) {
    EXPECT_EQ(STweenManager::GetInstance(), stm);
    EXPECT_EQ(stm->gameObject().name(), "STweenManager");
    world.registerScene("Other", [](World& w) { w.createObject("x"); });
    // Loading another scene is the real check: the same pointer must come back afterwards, and the
    // object must still be found by name.
    world.loadScene("Other");
    run(1);
    EXPECT_EQ(STweenManager::GetInstance(), stm);
    EXPECT_EQ(GameObject::Find("STweenManager"), &stm->gameObject());
}

TEST_F(TweenManager, EaseTypesSelectTheirNamedCurves) {
    EXPECT_EQ(STweenManager::ET_SINE_IN_, 12);
    EXPECT_EQ(STweenManager::ET_LINEAR, 21);
    EXPECT_EQ(STweenManager::ET_PUNCH, 32);
    // The position of a name is its curve's number: entry i must name the curve whose EaseCurve
    // value is i. Reordering either list alone breaks the match.
    for (int i = 0; i < static_cast<int>(STweenManager::NamesEase.size()); ++i)
        EXPECT_EQ(easeCurveFromName(STweenManager::NamesEase[static_cast<std::size_t>(i)]), static_cast<EaseCurve>(i))
            << i;

    struct Case {
        STweenManager::EaseType ease;
        float halfWay;  // x after half the time of a move from 0 to 10
    };
    // Values at t = 0.5 over a distance of 10: quad-in gives 0.5 * 0.5 = 0.25, so 2.5; cubic-out
    // gives 1 - 0.125 = 0.875, so 8.75. Spring is already past the target here and still has to
    // settle on 10.
    const Case cases[] = {{STweenManager::ET_LINEAR, 5}, {STweenManager::ET_QUAD_IN, 2.5f},
                          {STweenManager::ET_CUBIC_OUT, 8.75f}, {STweenManager::ET_SPRING, 10.510158f}};
    for (const auto& c : cases) {
        auto& go = world.createObject("go");
        stm->tweenMoveTo(&go, {10, 0, 0}, 1, 0, c.ease, false);
        run(2);
        EXPECT_NEAR(go.transform().position().x, c.halfWay, 1e-4f) << c.ease;
        run(2);
        EXPECT_TRUE(near(go.transform().position(), {10, 0, 0}));
    }
}

TEST_F(TweenManager, MoveInWorldOrParentSpaceAfterTheDelay) {
    auto& parent = world.createObject("parent");
    // The offset keeps the two spaces apart. The local move ends at y = 89.375 below the parent,
    // which is 189.375 in the world, while the global one has to end at world y = 0 despite the
    // parent.
    parent.transform().setPosition({0, 100, 0});
    auto& local = world.createObject("local", &parent.transform());
    auto& global = world.createObject("global", &parent.transform());
    stm->tweenMoveTo(&local, {512, 89.375f, 0}, 0.5f, 0.5f, STweenManager::ET_LINEAR, true);
    stm->tweenMoveTo(&global, {3, 0, 0}, 0.5f, 0.5f, STweenManager::ET_LINEAR, false);
    // Two frames use up exactly the 0.5 s delay, so nothing may have moved yet. The next two play
    // the whole 0.5 s move.
    run(2);
    EXPECT_TRUE(near(local.transform().localPosition(), {0, 0, 0}));
    run(2);
    EXPECT_TRUE(near(local.transform().localPosition(), {512, 89.375f, 0}));
    EXPECT_TRUE(near(global.transform().position(), {3, 0, 0}));
}

TEST_F(TweenManager, PathGainsTheTargetAndTheMoveFollowsIt) {
    auto& straight = world.createObject("straight");
    std::vector<Vector3> empty;
    // An empty path means a straight move, and the caller's vector stays empty. Only a path with
    // points gets the target appended.
    stm->tweenMoveTo(&straight, {8, 0, 0}, 1, 0, STweenManager::ET_LINEAR, false, nullptr, "", {}, &empty);
    EXPECT_TRUE(empty.empty());

    auto& go = world.createObject("go");
    std::vector<Vector3> path{{0, 10, 0}, {10, 10, 0}};
    // The path is changed in place: two points go in and the target becomes the third. The three
    // legs are each 10 units long, 30 in all over 3 s, so every four frames end on a corner.
    stm->tweenMoveTo(&go, {10, 0, 0}, 3, 0, STweenManager::ET_LINEAR, false, nullptr, "", {}, &path);
    ASSERT_EQ(path.size(), 3u);
    EXPECT_EQ(path.back(), Vector3(10, 0, 0));
    run(4);  // one third of the way: the first point
    EXPECT_TRUE(near(go.transform().position(), {0, 10, 0}));
    EXPECT_TRUE(near(straight.transform().position(), {8, 0, 0}));
    run(4);
    EXPECT_TRUE(near(go.transform().position(), {10, 10, 0}));
    run(4);
    EXPECT_TRUE(near(go.transform().position(), {10, 0, 0}));
}

TEST_F(TweenManager, ScaleUsesThePackageDefaultCurve) {
    auto& go = world.createObject("go");
    stm->tweenScaleTo(&go, {1.1f, 1.1f, 0}, 0.5f, 0);
    run(1);
    // The tween is half done after 0.25 of 0.5 s. Each axis starts from scale 1: x and y grow by
    // 0.1, hence 1 + 0.1 * e, while z shrinks to 0, hence 1 - e.
    const float e = evaluateEase(EaseCurve::OutExpo, 0.5f);
    EXPECT_TRUE(near(go.transform().localScale(), {1 + 0.1f * e, 1 + 0.1f * e, 1 - e}));
    run(1);
    EXPECT_TRUE(near(go.transform().localScale(), {1.1f, 1.1f, 0}));
}

TEST_F(TweenManager, FadeSetsOnlyTheAlphaOfWhateverImageAndTextExist) {
    auto& textOnly = world.createObject("textOnly");
    auto& text = textOnly.addComponent<Text>();
    text.setColor({0.2f, 0.4f, 0.6f, 1});
    auto& both = world.createObject("both");
    auto& image = both.addComponent<Image>();
    auto& label = both.addComponent<Text>();
    image.setColor({1, 0, 0, 0.3f});
    // The numbers are start alpha, end alpha and seconds. After 0.5 s this fade is half way from 1
    // to 0, at 0.5, while the shorter one below has just reached its end value of 0.5.
    stm->tweenFadeTo(&textOnly, 1, 0, 1);
    stm->tweenFadeTo(&both, 0, 0.5f, 0.5f);  // side by side, its own pace
    run(2);
    EXPECT_EQ(text.color(), Color(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_EQ(textOnly.getComponent<Image>(), nullptr);
    EXPECT_EQ(image.color(), Color(1, 0, 0, 0.5f));
    EXPECT_EQ(label.color(), Color(1, 1, 1, 0.5f));
    run(2);
    EXPECT_EQ(text.color(), Color(0.2f, 0.4f, 0.6f, 0));
    // The finished fade must hold its end value while the other one goes on.
    EXPECT_EQ(image.color().a, 0.5f);
    // The fade belongs to the service's object, not to the faded one.
    EXPECT_EQ(tweens().count(textOnly), 0);
}

TEST_F(TweenManager, CompletionIsRoutedByNameWithItsParametersOnce) {
    auto& caption = world.createObject("caption");
    auto& r = receiver("owner");
    // The time of 0.2 s and the delay of 0.3 s make 0.5 s, five frames of 0.1 s. After four frames
    // there must be no call yet.
    stm->tweenScaleTo(&caption, {1.1f, 1.1f, 0}, 0.2f, 0.3f, &r.gameObject(), "scaleDownTexts", {7, std::string("x")});
    // The entry exists from the moment the tween is requested, delay included, and goes once the
    // call has been made.
    EXPECT_EQ(stm->m_ObjParent.size(), 1u);
    for (int i = 0; i < 4; ++i) world.frame(0.1f);
    EXPECT_TRUE(r.calls.empty());
    world.frame(0.1f);  // delay + time
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].op, "scaleDownTexts");
    EXPECT_EQ(r.calls[0].args, (Args{7, std::string("x")}));
    EXPECT_TRUE(stm->m_ObjParent.empty());
    run(10);
    EXPECT_EQ(r.calls.size(), 1u);

    // A fade reports the same way once its value tween ends.
    auto& backdrop = world.createObject("backdrop");
    backdrop.addComponent<Image>();
    stm->tweenFadeTo(&backdrop, 0, 1, 2, &r.gameObject(), "changeScene");
    // Two seconds are eight frames. Seven leave the fade at 1.75 s, and the eighth ends it.
    run(7);
    EXPECT_EQ(r.calls.size(), 1u);
    run(1);
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[1].op, "changeScene");
    EXPECT_TRUE(r.calls[1].args.empty());
}

TEST_F(TweenManager, WithoutAParentNothingIsCalled) {
    auto& go = world.createObject("go");
    // The receiver sits on the tweened object itself and does expose "first". The name alone must
    // not make the service fall back to that object, and leaving out the parent is no mistake
    // worth logging.
    auto& r = go.addComponent<Receiver>();
    log::ScopedCapture capture(false);
    stm->tweenMoveTo(&go, {1, 0, 0}, 0.25f, 0, STweenManager::ET_LINEAR, false, nullptr, "first");
    run(2);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(capture.size(), 0u);
}

TEST_F(TweenManager, SecondTweenOfTheSameObjectKeepsTheFirstParent) {
    auto& go = world.createObject("go");
    auto& p = receiver("p");
    auto& q = receiver("q");
    stm->tweenMoveTo(&go, {1, 0, 0}, 0.5f, 0, STweenManager::ET_LINEAR, true, &p.gameObject(), "first");
    // There is one entry per tweened object, so this second request does not replace p with q. The
    // move ends at 0.5 s, calls p and clears the entry. When the scale ends at 1 s, neither p nor
    // q is called.
    stm->tweenScaleTo(&go, {2, 2, 2}, 1, 0, &q.gameObject(), "second");
    ASSERT_EQ(stm->m_ObjParent.size(), 1u);
    EXPECT_EQ(stm->m_ObjParent.begin()->second.get(), &p.gameObject());
    // Six frames are 1.5 s, past the end of both tweens, so a late call to q would show up.
    run(6);
    ASSERT_EQ(p.calls.size(), 1u);
    EXPECT_EQ(p.calls[0].op, "first");
    EXPECT_TRUE(q.calls.empty());
    EXPECT_TRUE(stm->m_ObjParent.empty());
}

TEST_F(TweenManager, EntriesKeepTheOrderTheyWereMadeIn) {
    auto& r = receiver("r");
    std::vector<int> ids;
    for (const char* name : {"c", "a", "b"}) {
        auto& go = world.createObject(name);
        ids.push_back(go.id());
        stm->tweenMoveTo(&go, {1, 0, 0}, 1, 0, STweenManager::ET_LINEAR, false, &r.gameObject(), "first");
    }
    // Ids are noted as the objects are made, so keys() has to give insertion order.
    EXPECT_EQ(stm->m_ObjParent.keys(), ids);
}

TEST_F(TweenManager, DestroyedParentOrObjectGetsNothing) {
    auto& moved = world.createObject("moved");
    auto& gone = receiver("gone");
    stm->tweenMoveTo(&moved, {1, 0, 0}, 0.5f, 0, STweenManager::ET_LINEAR, false, &gone.gameObject(), "first");
    // Only the parent goes. The move must still run to its end and its entry must still be
    // removed, just without a call.
    world.destroy(gone.gameObject());

    auto& doomed = world.createObject("doomed");
    doomed.addComponent<Text>();
    auto& p = receiver("p");
    stm->tweenFadeTo(&doomed, 1, 0, 0.5f, &p.gameObject(), "first");
    auto& alsoDoomed = world.createObject("alsoDoomed");
    stm->tweenMoveTo(&alsoDoomed, {1, 0, 0}, 0.5f, 0, STweenManager::ET_LINEAR, false, &p.gameObject(), "second");
    // One frame puts both tweens half way through their 0.5 s, so the objects are destroyed while
    // their tweens are running rather than before they begin.
    run(1);
    world.destroy(doomed);
    world.destroy(alsoDoomed);
    log::ScopedCapture capture(false);
    run(4);
    EXPECT_TRUE(p.calls.empty());
    EXPECT_TRUE(near(moved.transform().position(), {1, 0, 0}));
    EXPECT_FALSE(stm->m_ObjParent.contains(moved.id()));
    EXPECT_EQ(capture.count(log::Level::Error, ""), 0u);
}

TEST_F(TweenManager, MissingObjectLogsAndDoesNothing) {
    log::ScopedCapture capture(false);
    stm->tweenMoveTo(nullptr, {1, 0, 0}, 1, 0, STweenManager::ET_LINEAR, false);
    stm->tweenScaleTo(nullptr, {1, 0, 0}, 1, 0);
    stm->tweenFadeTo(nullptr, 0, 1, 1);
    // Each of the three kinds of tween logs its own error and returns without starting anything,
    // which the zero count below confirms.
    EXPECT_EQ(capture.count(log::Level::Error, "no object"), 3u);
    EXPECT_EQ(tweens().count(), 0);

    auto& go = world.createObject("go");
    // An unknown ease number is logged but does not cancel the move: the object still arrives on
    // time.
    stm->tweenMoveTo(&go, {1, 0, 0}, 0.25f, 0, static_cast<STweenManager::EaseType>(99), false);
    EXPECT_TRUE(capture.contains(log::Level::Error, "no ease type 99"));
    run(1);
    EXPECT_TRUE(near(go.transform().position(), {1, 0, 0}));
}

TEST_F(TweenManager, TweensStopWhileTheGameIsFrozen) {
    auto& go = world.createObject("go");
    stm->tweenMoveTo(&go, {4, 0, 0}, 1, 0, STweenManager::ET_LINEAR, false);
    run(1);
    Time::setTimeScale(0);
    // One frame of the 1 s move has brought x to 1. Ten frames at time scale 0 add nothing, and
    // once the scale is back the remaining three frames cover the rest.
    run(10);
    EXPECT_TRUE(near(go.transform().position(), {1, 0, 0}));
    Time::setTimeScale(1);
    run(3);
    EXPECT_TRUE(near(go.transform().position(), {4, 0, 0}));
}

}  // namespace
