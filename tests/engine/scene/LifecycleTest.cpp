/*
 * Pins down when a World calls the callbacks of its components: creation, start, update, enabling,
 * deactivation and destruction, and in which order. Recorder components append their callbacks to
 * one shared journal, which the fixture empties before each test. A test builds objects, drives
 * time by hand with frame calls, then compares the journal, a counter or a weak reference with
 * what should have happened. Ticker logs each update instead, for whole-frame ordering. The last
 * test checks which frame hooks the engine attributes to a component type, and that those hooks
 * really run.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/scene/SceneTestSupport.h"

using namespace engine;
using scenetest::frames;
using scenetest::journal;
using scenetest::Recorder;

namespace {

class LifecycleTest : public ::testing::Test {
protected:
    // The journal is one static list for the whole process, so entries left by an earlier test
    // would break the exact comparisons below.
    void SetUp() override { journal().clear(); }
    World world;
};

TEST_F(LifecycleTest, AddComponentAtRunTimeAwakesAtOnceAndStartsBeforeFirstUpdate) {
    auto& go = world.createObject("a");
    go.addComponent<Recorder>("a");
    // No frame has run yet: awake and onEnable happen inside addComponent, while start waits for
    // the next frame.
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.awake", "a.onEnable"}));
    world.frame(1.0f / 60);
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.awake", "a.onEnable", "a.start", "a.update"}));
}

TEST_F(LifecycleTest, SceneBuildRunsEveryCreationCallbackBeforeAnyStart) {
    world.registerScene("S", [](World& w) {
        auto& a = w.createObject("a");
        // Inside a scene build awake is held back, so the label can still change from "a" to "A".
        // Outside a build, as in the test above, awake has already run when addComponent returns.
        auto& ra = a.addComponent<Recorder>("a");
        ra.label = "A";  // wiring after addComponent is seen by awake
        auto& b = w.createObject("b");
        b.addComponent<Recorder>("b");
    });
    world.loadScene("S");
    world.frame(1.0f / 60);
    // Creation callbacks come object by object (A's pair, then b's), but start and update each go
    // through both components before the next phase begins.
    EXPECT_EQ(journal(), (std::vector<std::string>{"A.awake", "A.onEnable", "b.awake", "b.onEnable", "A.start",
                                                   "b.start", "A.update", "b.update"}));
}

TEST_F(LifecycleTest, ExecutionOrderDecidesStartAndUpdateOrder) {
    world.build([&] {
        auto& a = world.createObject("a");
        // The order is set after addComponent returns but before the first frame, early enough to
        // count for start as well as update.
        a.addComponent<Recorder>("a").setExecutionOrder(5);
        auto& b = world.createObject("b");
        b.addComponent<Recorder>("b").setExecutionOrder(-5);
    });
    // Drops the awake and onEnable entries, leaving just what the frame adds.
    journal().clear();
    world.frame(1.0f / 60);
    // The lower number goes first, so b at -5 precedes a at 5 although a was created first. Both
    // starts come before either update.
    EXPECT_EQ(journal(), (std::vector<std::string>{"b.start", "a.start", "b.update", "a.update"}));
}

namespace {
// Logs every update, to read the order of a whole frame.
class Ticker : public engine::Behaviour {
public:
    // The log is held by reference, so the vector must outlive the last update. The test's local
    // does, as no frame runs after its body ends.
    Ticker(std::string l, std::vector<std::string>& out) : label(std::move(l)), log(out) {}
    void update() override { log.push_back(label); }
    std::string label;
    std::vector<std::string>& log;
};
}  // namespace

TEST_F(LifecycleTest, ComponentsJoiningLaterTakeTheirPlaceInTheUpdateOrder) {
    std::vector<std::string> order;
    auto& go = world.createObject("go");
    // Puts each new Ticker on the same object, so object order can't influence the result;
    // execution order and creation order alone tell them apart.
    auto add = [&](const char* label, int executionOrder) -> Ticker& {
        auto& t = go.addComponent<Ticker>(label, order);
        t.setExecutionOrder(executionOrder);
        return t;
    };
    Ticker& a = add("a", 0);
    add("b", 10);
    add("z", 10);  // same order as b: creation decides
    world.frame(1.0f / 60);
    struct Round {
        const char* label;
        int executionOrder;
        std::vector<std::string> expected;
    };
    // The rounds build on each other. c at 5 lands between a (0) and b (10), d at -1 goes to the
    // front, and e at 10 ties with b and z and comes after them as the newest.
    const Round rounds[] = {
        {"c", 5, {"a", "c", "b", "z"}},
        {"d", -1, {"d", "a", "c", "b", "z"}},
        {"e", 10, {"d", "a", "c", "b", "z", "e"}},
    };
    for (const Round& r : rounds) {
        add(r.label, r.executionOrder);
        world.frame(1.0f / 60);  // joins
        // The joining frame is not compared; the log is emptied so that it holds exactly one full
        // frame.
        order.clear();
        world.frame(1.0f / 60);
        EXPECT_EQ(order, r.expected) << "after " << r.label;
    }
    // An order changed on one already in the list counts once someone else joins.
    a.setExecutionOrder(20);
    // By current orders the list is d -1, c 5, f 7, then b, z and e at 10, and a at 20. Merely
    // inserting f would leave a in its old place ahead of c, so the whole list has to be sorted
    // again.
    add("f", 7);
    world.frame(1.0f / 60);
    order.clear();
    world.frame(1.0f / 60);
    EXPECT_EQ(order, (std::vector<std::string>{"d", "c", "f", "b", "z", "e", "a"}));
}

TEST_F(LifecycleTest, ComponentsWaitingToStartStartWhenEnabledInTheirCurrentOrder) {
    auto& go = world.createObject("a");
    auto& a = go.addComponent<Recorder>("a");
    auto& b = go.addComponent<Recorder>("b");
    // Disabled before the first frame, so awake and onEnable have run but start has not: both
    // components are left waiting.
    a.setEnabled(false);
    b.setEnabled(false);
    frames(world, 3);
    journal().clear();
    // Orders changed while they wait are the ones that count when they start.
    a.setExecutionOrder(10);
    frames(world, 2);
    // Waiting components get no start or update, however many frames pass.
    EXPECT_TRUE(journal().empty());
    a.setEnabled(true);
    b.setEnabled(true);
    // Enabling adds onEnable entries; without this they would take the first two places checked
    // below.
    journal().clear();
    world.frame(1.0f / 60);
    // An assert, because the next lines index the journal and must not read past its end.
    ASSERT_GE(journal().size(), 2u);
    // b kept its default order and a was moved to 10, so b starts first although a was added
    // first.
    EXPECT_EQ(journal()[0], "b.start");
    EXPECT_EQ(journal()[1], "a.start");
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilActivated) {
    auto& go = world.createObject("a");
    // The object must be inactive before the component is added; on an active one awake would run
    // at once.
    go.setActive(false);
    auto& r = go.addComponent<Recorder>("a");
    frames(world, 2);
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(r.updates, 0);
    go.setActive(true);
    world.frame(1.0f / 60);
    // Activation makes up for the missed creation callbacks, and start and the first update follow
    // in the usual order.
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.awake", "a.onEnable", "a.start", "a.update"}));
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildrenAndStopsTheirUpdates) {
    auto& parent = world.createObject("p");
    // Passing the parent's transform places the child below it, which is what lets the parent's
    // state reach it.
    auto& child = world.createObject("c", &parent.transform());
    auto& r = child.addComponent<Recorder>("c");
    frames(world, 1);
    parent.setActive(false);
    // The child's own flag stays true while its effective state turns false. That is why
    // reactivating the parent is enough to bring the child back.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(journal().back(), "c.onDisable");
    // The count is taken after deactivation, so any later growth would come from an update that
    // should not happen.
    int before = r.updates;
    frames(world, 3);
    EXPECT_EQ(r.updates, before);
    parent.setActive(true);
    EXPECT_EQ(journal().back(), "c.onEnable");
}

TEST_F(LifecycleTest, DisabledComponentGetsNoFrameCallbacks) {
    auto& go = world.createObject("a");
    auto& r = go.addComponent<Recorder>("a");
    frames(world, 1);
    r.setEnabled(false);
    frames(world, 3);
    // One update from the frame before disabling and none from the three after it; enabling again
    // adds exactly one more.
    EXPECT_EQ(r.updates, 1);
    r.setEnabled(true);
    frames(world, 1);
    EXPECT_EQ(r.updates, 2);
}

TEST_F(LifecycleTest, DestroyEmptiesReferencesAtOnceAndCallsOnDestroy) {
    auto& go = world.createObject("a");
    auto& r = go.addComponent<Recorder>("a");
    Ref<GameObject> ref(&go);
    Ref<Recorder> cref(&r);
    world.destroy(go);
    // No frame runs in this test, so the references empty, onDestroy is called and the name lookup
    // fails within destroy itself.
    EXPECT_FALSE(ref);
    EXPECT_FALSE(cref);
    EXPECT_EQ(journal().back(), "a.onDestroy");
    EXPECT_EQ(world.find("a"), nullptr);
}

// Destroys its own object from inside update, while the engine is still going through the
// components.
class SelfDestroyer : public Behaviour {
public:
    int updates = 0;
    void update() override {
        // Counted before the destruction, as the first step of the callback.
        ++updates;
        gameObject().world().destroy(gameObject());
        // Still safe to touch ourselves for the rest of this frame.
        gameObject().setName("gone");
    }
};

TEST_F(LifecycleTest, DestroyDuringUpdateIsSafeAndTakesEffectAtOnce) {
    auto& go = world.createObject("a");
    auto& s = go.addComponent<SelfDestroyer>();
    Ref<SelfDestroyer> ref(&s);
    auto& other = world.createObject("b");
    auto& r = other.addComponent<Recorder>("b");
    frames(world, 3);
    EXPECT_FALSE(ref);
    // b comes after the destroyed object and still gets its update in all three frames, including
    // the one in which a disappears.
    EXPECT_EQ(r.updates, 3);
    EXPECT_EQ(world.liveObjectCount(), 1u);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsScaledTime) {
    auto& go = world.createObject("a");
    Ref<GameObject> ref(&go);
    world.destroy(go, 0.5f);
    frames(world, 20);  // 0.333 s
    EXPECT_TRUE(ref);
    // 35 frames in total are 0.583 s, past the 0.5 s delay, whereas the 20 before were still short
    // of it.
    frames(world, 15);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, ExceptionInUpdateIsLoggedAndTheFrameGoesOn) {
    struct Thrower : Behaviour {
        void update() override { throw std::runtime_error("boom"); }
    };
    // The throwing component is created before the recorder, so the recorder's two updates show
    // that the frame continues past the exception.
    world.createObject("t").addComponent<Thrower>();
    auto& r = world.createObject("r").addComponent<Recorder>("r");
    log::ScopedCapture capture;
    frames(world, 2);
    EXPECT_EQ(r.updates, 2);
    EXPECT_TRUE(capture.contains(log::Level::Error, "boom"));
}

TEST_F(LifecycleTest, ApplicationPauseReachesActiveBehaviours) {
    struct Pausable : Behaviour {
        std::vector<bool> seen;
        void onApplicationPause(bool p) override { seen.push_back(p); }
    };
    auto& p = world.createObject("p").addComponent<Pausable>();
    frames(world, 1);
    EXPECT_TRUE(p.seen.empty());  // nothing spurious at start
    world.applicationPause(true);
    world.applicationPause(false);
    // Both calls arrive directly, in call order, with no frame between them.
    EXPECT_EQ(p.seen, (std::vector<bool>{true, false}));
}

}  // namespace

namespace hooks {

// Overrides nothing, so its hook mask is expected to be 0.
struct Plain : Component {};
struct Updates : Component {
    int updates = 0, fixed = 0, late = 0, gui = 0;
    void update() override { ++updates; }
};
struct UpdatesToo : Updates {};  // inherits the override
// Combines an inherited update with three overrides of its own, so its mask needs hooks from both
// levels.
struct AllFour : Updates {
    void fixedUpdate() override { ++fixed; }
    void lateUpdate() override { ++late; }
    void onGUI() override { ++gui; }
};
// The override is private, so code outside the class cannot name it to find out whether it exists.
class Hidden : public Component {
public:
    int updates = 0;

private:
    void update() override { ++updates; }  // not visible from outside
};
// Two functions share the name update, so the name alone does not pick one.
struct Overloaded : Component {
    int updates = 0;
    void update() override { ++updates; }
    void update(int n) { updates += n; }
};

}  // namespace hooks

// hooksOf tells from a component's type which frame hooks it overrides. A hook wrongly reported as
// missing would never be called, so where the type can't be inspected the answer leans towards
// overridden. The table checks the masks; the frames afterwards check that the calls take place.
TEST_F(LifecycleTest, FrameHooksAreSkippedOnlyWhereTheTypeKeepsTheEmptyOnes) {
    using C = Component;
    struct Case {
        const char* type;
        std::uint8_t hooks, expected;
    };
    const Case cases[] = {
        {"Plain", C::hooksOf<hooks::Plain>(), 0},
        {"Updates", C::hooksOf<hooks::Updates>(), C::kUpdate},
        {"UpdatesToo", C::hooksOf<hooks::UpdatesToo>(), C::kUpdate},
        {"AllFour", C::hooksOf<hooks::AllFour>(), C::kAllHooks},
        {"Hidden", C::hooksOf<hooks::Hidden>(), C::kUpdate},          // unseen: assumed overridden
        {"Overloaded", C::hooksOf<hooks::Overloaded>(), C::kUpdate},  // ambiguous: assumed overridden
    };
    for (const Case& c : cases) EXPECT_EQ(c.hooks, c.expected) << c.type;

    // Every overridden hook still runs, on the component and on its clone.
    auto& go = world.createObject("a");
    auto& all = go.addComponent<hooks::AllFour>();
    auto& inherited = go.addComponent<hooks::UpdatesToo>();
    auto& hidden = go.addComponent<hooks::Hidden>();
    auto& overloaded = go.addComponent<hooks::Overloaded>();
    // Cloned before any frame, so the copy's counters also begin at zero and reach 3 with the
    // original's.
    auto& copy = world.instantiate(go);
    frames(world, 3);
    EXPECT_EQ(all.updates, 3);
    EXPECT_EQ(all.late, 3);
    EXPECT_EQ(all.gui, 3);
    // How many fixed steps fit into three frames depends on the step length, so this asks just for
    // more than none.
    EXPECT_GT(all.fixed, 0);
    EXPECT_EQ(inherited.updates, 3);
    EXPECT_EQ(hidden.updates, 3);
    EXPECT_EQ(overloaded.updates, 3);
    EXPECT_EQ(copy.getComponent<hooks::AllFour>()->late, 3);
    EXPECT_EQ(copy.getComponent<hooks::UpdatesToo>()->updates, 3);
}
