/*
 * Drives the physics world with small scenes of boxes and checks which trigger enter and exit
 * messages come out, to whom, in which step and in what order. Scenes are built from a static
 * trigger box and a gravity-free moving box, both carrying a logger that appends to one shared
 * list of strings. A test advances the simulation by fixed steps and compares that list with the
 * exact sequence it expects, so the order between the two sides of a pair is tested too. Two
 * parameterised suites cover which pairs may report at all and how a pair ends when one side goes
 * away.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/core/Log.h"

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsTest;
using physics_test::TriggerLog;
using Log = std::vector<std::string>;

// Scene builders shared by the tests below. They are public because the case tables call them from
// lambdas that receive the fixture by reference.
class TriggerTest : public PhysicsTest {
public:

    // Builds a static trigger: it has no Rigidbody, so a test that wants the zone itself to be a
    // body adds one afterwards. The default size reaches 1 unit from the centre on each axis.
    GameObject& zone(const std::string& name, Vector3 at, Vector3 size = {2, 2, 2}) {
        auto& go = box(name, at, size);
        go.getComponent<BoxCollider>()->isTrigger = true;
        // Zones and balls write to the same list, which is what makes the relative order of their
        // messages visible.
        go.addComponent<TriggerLog>(&log);
        return go;
    }

    // A body without gravity, moved only by its velocity.
    GameObject& ball(const std::string& name, Vector3 at, Vector3 velocity = {}) {
        auto& go = box(name, at);
        auto& rb = go.addComponent<Rigidbody>();
        rb.setUseGravity(false);
        rb.setVelocity(velocity);
        go.addComponent<TriggerLog>(&log);
        return go;
    }
};

TEST_F(TriggerTest, PassingThroughEntersAndExitsOnceToBothSidesAtTheRealTouch) {
    zone("zone", {0, 0, 0});  // spans x in [-1, 1]
    // Moves 0.1 per step from -5.05, so the positions straddle the touch at -1.5 instead of
    // landing on it: -1.55 after 35 steps, -1.45 after 36. The exit falls likewise between 1.45
    // and 1.55, and 100 steps end at 4.95, well clear of the zone.
    auto& b = ball("ball", {-5.05f, 0, 0}, {0.1f / dt(), 0, 0});
    float enteredAt = 0, exitedAt = 0;
    for (int i = 0; i < 100; ++i) {
        std::size_t before = log.size();
        steps(1);
        // Zero stands for "not entered yet", which works because the entry happens near -1.45. The
        // position is read after the step that reported, so it tells how far the ball had got by
        // then.
        if (log.size() != before && enteredAt == 0) enteredAt = b.transform().position().x;
        else if (log.size() != before) exitedAt = b.transform().position().x;
    }
    EXPECT_EQ(log, (Log{"enter zone ball", "enter ball zone", "exit zone ball", "exit ball zone"}));
    // The shapes overlap once the ball's right face (x + 0.5) passes -1, and part once its
    // left face passes 1: not a step earlier, when only their boxes with margins meet.
    EXPECT_GT(enteredAt, -1.5f);
    // The window is one step wide plus rounding slack. An entry reported one step late would read
    // about -1.35 and fail.
    EXPECT_LT(enteredAt, -1.5f + 0.1f + 1e-4f);
    EXPECT_GT(exitedAt, 1.5f);
    EXPECT_LT(exitedAt, 1.5f + 0.1f + 1e-4f);
    // The pair must also be dropped from the bookkeeping once its exit has been sent.
    EXPECT_EQ(physics.counts().triggerPairs, 0);
}

TEST_F(TriggerTest, StayingInsideReportsNothingMore) {
    // Spans -5 to 5, so the ball starting at -2 is wholly inside from the first step and crosses
    // no face while it drifts.
    zone("zone", {0, 0, 0}, {10, 10, 10});
    auto& b = ball("ball", {-2, 0, 0}, {1, 0, 0});
    steps(60);
    EXPECT_EQ(log, (Log{"enter zone ball", "enter ball zone"}));
    // Stopping the ball inside must not look like leaving, nor lead to a second entry.
    b.getComponent<Rigidbody>()->setVelocity({});
    steps(10);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(TriggerTest, ChildColliderReportsToTheBodysObjectOnly) {
    zone("puddle", {0, 0, 0});
    auto& cart = world.createObject("cart");
    cart.transform().setPosition({-6, 0, 0});
    auto& rb = cart.addComponent<Rigidbody>();
    rb.setUseGravity(false);
    rb.setVelocity({5, 0, 0});
    cart.addComponent<TriggerLog>(&log);
    // The volume has no Rigidbody of its own, so its collider counts as part of the cart's body,
    // while the cart has no collider itself.
    auto& volume = box("volume", {-6, 0, 0}, {1, 1, 1}, &cart.transform());
    volume.getComponent<BoxCollider>()->isTrigger = true;
    volume.addComponent<TriggerLog>(&log);  // never called: the volume is a part of the cart
    steps(150);
    // The first name is the object that hears the message, the second the object of the collider
    // it met. The puddle is therefore told of "volume", though the cart is the one that receives
    // the other half.
    EXPECT_EQ(log, (Log{"enter puddle volume", "enter cart puddle", "exit puddle volume", "exit cart puddle"}));
}

TEST_F(TriggerTest, DisabledComponentsStillHearTheirObjectsTriggers) {
    zone("zone", {0, 0, 0});
    auto& b = ball("ball", {0, 0, 0});
    // This switches off the listening component, not the collider, so the pair still forms and the
    // message is still delivered.
    b.getComponent<TriggerLog>()->setEnabled(false);
    steps(1);
    EXPECT_EQ(log, (Log{"enter zone ball", "enter ball zone"}));
}

// One scene and whether it should produce messages. The name becomes the suffix of the generated
// test's name.
struct PairCase {
    const char* name;
    std::function<void(TriggerTest&)> build;
    bool reports;
};

class TriggerPairTest : public TriggerTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(TriggerPairTest, ReportsOnlyWhenAPairHasATriggerAndABody) {
    GetParam().build(*this);
    steps(3);
    // Compares only whether something was heard, not what. Each scene needs a logger on at least
    // one side, or a silent result would prove nothing.
    EXPECT_EQ(!log.empty(), GetParam().reports) << ::testing::PrintToString(log);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, TriggerPairTest,
    ::testing::Values(
        PairCase{"StaticTriggerAndStaticBox",
                 [](TriggerTest& t) {
                     t.zone("a", {0, 0, 0});
                     // Covers x from 0 to 1, inside the zone's -1 to 1, so the silence comes from
                     // the missing body and not from a gap.
                     t.box("b", {0.5f, 0, 0});
                 },
                 false},
        PairCase{"TwoStaticTriggers",
                 [](TriggerTest& t) {
                     auto& p = t;
                     p.zone("a", {0, 0, 0});
                     p.zone("b", {0.5f, 0, 0});
                 },
                 false},
        PairCase{"StaticTriggerAndBody",
                 [](TriggerTest& t) {
                     auto& p = t;
                     p.zone("a", {0, 0, 0});
                     p.ball("b", {0.5f, 0, 0});
                 },
                 true},
        PairCase{"StaticTriggerAndKinematicBody",
                 [](TriggerTest& t) {
                     auto& p = t;
                     p.zone("a", {0, 0, 0});
                     // A kinematic body still counts as a body for pairing, although forces do not
                     // move it.
                     p.ball("b", {0.5f, 0, 0}).getComponent<Rigidbody>()->setIsKinematic(true);
                 },
                 true},
        PairCase{"TriggerOfABodyAndStaticBox",
                 [](TriggerTest& t) {
                     auto& p = t;
                     auto& a = p.zone("a", {0, 0, 0});
                     // Here the trigger side supplies the body and the plain box stays static, the
                     // reverse of the earlier cases. Gravity is off so that the zone does not fall
                     // away from the box.
                     a.addComponent<Rigidbody>().setUseGravity(false);
                     p.box("b", {0.5f, 0, 0}).addComponent<TriggerLog>(&p.log);
                 },
                 true},
        PairCase{"TriggerOfABodyAndStaticTrigger",
                 [](TriggerTest& t) {
                     auto& p = t;
                     auto& a = p.zone("a", {0, 0, 0});
                     a.addComponent<Rigidbody>().setUseGravity(false);
                     p.zone("b", {0.5f, 0, 0});
                 },
                 true},
        PairCase{"PartsOfTheSameBody",
                 [](TriggerTest& t) {
                     auto& p = t;
                     auto& body = p.ball("body", {0, 0, 0});
                     // Parented to the ball, the part shares its Rigidbody. The two shapes overlap
                     // and one is a trigger, yet colliders of one body do not pair.
                     auto& part = p.box("part", {0.3f, 0, 0}, {1, 1, 1}, &body.transform());
                     part.getComponent<BoxCollider>()->isTrigger = true;
                 },
                 false},
        PairCase{"LayersThatIgnoreEachOther",
                 [](TriggerTest& t) {
                     auto& p = t;
                     p.world.defineLayer(9, "ghosts");
                     // Only the zone is moved to layer 9; the ball keeps the layer it was created
                     // with, which this relies on being 0.
                     p.physics.ignoreLayerCollision(9, 0);
                     p.zone("a", {0, 0, 0}).setLayer(9);
                     p.ball("b", {0.5f, 0, 0});
                 },
                 false},
        PairCase{"NearButApart",
                 [](TriggerTest& t) {
                     auto& p = t;
                     p.zone("a", {0, 0, 0});
                     // The ball's left face is at 1.52 - 0.5 = 1.02, which leaves a gap of 0.02 to
                     // the zone's face at 1.
                     p.ball("b", {1.52f, 0, 0});  // boxes with margins overlap, shapes do not
                 },
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// One way for a pair to end without the shapes moving apart, with the messages that must follow.
// Only the remaining side is listed, since the side that goes away is not told.
struct LeaveCase {
    const char* name;
    std::function<void(GameObject& zone, GameObject& ball, World& world)> leave;
    Log expected;
};

class TriggerLeaveTest : public TriggerTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(TriggerLeaveTest, EndsThePairAtOnceToTheSideThatStays) {
    auto& z = zone("zone", {0, 0, 0});
    auto& b = ball("ball", {0, 0, 0});
    steps(1);
    // Makes sure the pair really exists first; otherwise an empty or missing exit later would be
    // misread.
    ASSERT_EQ(log.size(), 2u);
    log.clear();
    // Some cases destroy one of the objects here, so neither reference may be used after this
    // call.
    GetParam().leave(z, b, world);
    EXPECT_EQ(log, GetParam().expected);  // sent from within the call
    steps(5);
    EXPECT_EQ(log, GetParam().expected);  // and never again
    EXPECT_EQ(physics.counts().triggerPairs, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TriggerLeaveTest,
    ::testing::Values(
        LeaveCase{"ZoneColliderDisabled",
                  [](GameObject& z, GameObject&, World&) { z.getComponent<BoxCollider>()->setEnabled(false); },
                  {"exit ball zone"}},
        LeaveCase{"ZoneDeactivated", [](GameObject& z, GameObject&, World&) { z.setActive(false); }, {"exit ball zone"}},
        LeaveCase{"ZoneDestroyed", [](GameObject& z, GameObject&, World& w) { w.destroy(z); }, {"exit ball zone"}},
        LeaveCase{"BallColliderDisabled",
                  [](GameObject&, GameObject& b, World&) { b.getComponent<BoxCollider>()->setEnabled(false); },
                  {"exit zone ball"}},
        LeaveCase{"BallDeactivated", [](GameObject&, GameObject& b, World&) { b.setActive(false); }, {"exit zone ball"}},
        LeaveCase{"BallDestroyed", [](GameObject&, GameObject& b, World& w) { w.destroy(b); }, {"exit zone ball"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerTest, ReenabledColliderEntersAgain) {
    auto& z = zone("zone", {0, 0, 0});
    ball("ball", {0, 0, 0});
    steps(1);
    // Disabling forgets the pair and tells only the ball. The boxes overlap throughout, so the
    // second entry comes from the collider's return and not from movement.
    z.getComponent<BoxCollider>()->setEnabled(false);
    steps(2);
    z.getComponent<BoxCollider>()->setEnabled(true);
    steps(1);
    EXPECT_EQ(log, (Log{"enter zone ball", "enter ball zone", "exit ball zone", "enter zone ball", "enter ball zone"}));
}

// Deactivates every object tagged "pool" when the aliens' volume arrives.
class PoolSweeper final : public Behaviour {
public:
    void onTriggerEnter(Collider& other) override {
        // The cart also enters the puddle itself, in the first step. Without this check that entry
        // would already sweep the pool away.
        if (!other.gameObject().compareTag("Aliens")) return;
        // Deactivating sends the exit before the call returns, so the cart's exit handlers run
        // nested inside this enter handler.
        for (GameObject* pool : gameObject().world().findAllWithTag("pool")) pool->setActive(false);
    }
};

TEST_F(TriggerTest, HandlerDeactivatingAPuddleGetsItsExitInsideTheHandler) {
    auto& puddle = zone("puddle", {0, 0, 0}, {4, 2, 2});
    puddle.setTag("pool");
    auto& cart = ball("cart", {0, 0, 0});
    // Added after the logger that ball() attaches, so "enter cart aliens" is written before the
    // sweep causes "exit cart puddle".
    cart.addComponent<PoolSweeper>();
    steps(1);
    auto& aliens = zone("aliens", {-3, 0, 0});
    aliens.setTag("Aliens");
    // Spans -2 to 0 after the move and so overlaps the cart's -0.5 to 0.5. It overlaps the puddle
    // as well, but both are static triggers and make no pair.
    aliens.transform().setPosition({-1, 0, 0});
    steps(1);
    // The cart hears the aliens first (its collider is older), sweeps the puddle away and
    // hears the puddle's exit inside that call; the aliens hear the cart after it.
    EXPECT_EQ(log, (Log{"enter puddle cart", "enter cart puddle", "enter cart aliens", "exit cart puddle", "enter aliens cart"}));
    // The puddle's exit was already delivered inside the handler; later steps must not send it
    // again.
    steps(3);
    EXPECT_EQ(log.size(), 5u);
}

TEST_F(TriggerTest, EventsOfOneStepComeExitsFirstThenInCreationOrder) {
    zone("first", {0, 0, 0});
    zone("second", {10, 0, 0});
    zone("third", {20, 0, 0});
    // Created after the three zones but before "bridge", which decides who is told first in each
    // pair below.
    auto& b = ball("ball", {0, 0, 0});
    steps(1);
    log.clear();
    // Leave "first" and land where "second" and "third" overlap the ball at once.
    zone("bridge", {10, 0, 0}).transform().setPosition({15, 0, 0});
    b.transform().setPosition({15, 0, 0});
    world.find("second")->transform().setPosition({14.2f, 0, 0});
    world.find("third")->transform().setPosition({15.8f, 0, 0});
    steps(1);
    // Within a pair the older collider hears first: "second" and "third" precede the ball, while
    // the ball precedes the younger "bridge". The pairs themselves follow the same order, and the
    // exit from "first" comes before all the entries.
    EXPECT_EQ(log, (Log{"exit first ball", "exit ball first", "enter second ball", "enter ball second", "enter third ball",
                        "enter ball third", "enter ball bridge", "enter bridge ball"}));
}

TEST_F(TriggerTest, TriggerFollowsItsBodyAndItsOwnMoves) {
    auto& mover = world.createObject("mover");
    auto& rb = mover.addComponent<Rigidbody>();
    rb.setUseGravity(false);
    mover.addComponent<TriggerLog>(&log);
    auto& sensor = box("sensor", {0, 0, 0}, {1, 1, 1}, &mover.transform());
    sensor.getComponent<BoxCollider>()->isTrigger = true;
    auto& post = box("post", {0, 0, 5});
    post.addComponent<TriggerLog>(&log);
    steps(1);
    EXPECT_TRUE(log.empty());
    // The body stays at the origin; only the child's offset changes. The sensor now sits on the
    // post at z = 5, so its shape must be refreshed even though the Rigidbody did not move.
    sensor.transform().setLocalPosition({0, 0, 5});  // the part moves within its body
    steps(1);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "enter mover post");
    EXPECT_EQ(log[1], "enter post sensor");
}

TEST_F(TriggerTest, AStaticTriggerFollowsItsParent) {
    auto& holder = world.createObject("holder");
    auto& z = zone("zone", {0, 0, 10}, {2, 2, 2});
    z.transform().setParent(&holder.transform());
    ball("ball", {0, 0, 0});
    steps(2);
    EXPECT_TRUE(log.empty());
    // Carries the zone from z = 10 to z = 0, onto the ball. The zone's own local position is
    // untouched, so the change has to be picked up through the parent.
    holder.transform().setPosition({0, 0, -10});
    steps(1);
    EXPECT_EQ(log, (Log{"enter zone ball", "enter ball zone"}));
    log.clear();
    holder.transform().setPosition({0, 0, 0});
    steps(1);
    EXPECT_EQ(log, (Log{"exit zone ball", "exit ball zone"}));
}

class Thrower final : public Behaviour {
public:
    void onTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
};

TEST_F(TriggerTest, AThrowingHandlerIsLoggedAndTheOthersStillHear) {
    zone("zone", {0, 0, 0});
    // Built by hand rather than with ball(), so that the throwing component comes before the
    // logger. The logger then hears the entry only if the exception is contained to the one
    // handler.
    auto& b = box("ball", {0, 0, 0});
    b.addComponent<Rigidbody>().setUseGravity(false);
    b.addComponent<Thrower>();
    b.addComponent<TriggerLog>(&log);
    // A name before :: is looked up among namespaces and types only, so this finds the logging
    // namespace despite the fixture's list of the same name.
    log::ScopedCapture capture(false);
    steps(2);
    EXPECT_EQ(log, (Log{"enter zone ball", "enter ball zone"}));
    EXPECT_TRUE(capture.contains(log::Level::Error, "boom"));
    // The exception must not escape the step either, so both steps are counted.
    EXPECT_EQ(physics.stepCount(), 2);
}

// A tilted cube sinks onto a trigger, a lid on the ground and a ground mesh: each pair enters
// in the step in which the cube's lowest edge first dips under the surface, not some steps
// later as it would if the box's edges were rounded off by its collision margin.
TEST_F(TriggerTest, ABoxEntersWhenItsSharpEdgeDipsIn) {
    struct Case {
        const char* what;
        bool mesh;  // the surface is a ground mesh rather than a trigger box
    };
    const Case cases[] = {{"lid", false}, {"ground", true}};
    for (const Case& c : cases) {
        std::vector<std::string> heard;  // outlives the world, which may still report as it goes
        // Each case gets a fresh world apart from the fixture's, so it is stepped through frame()
        // with exactly one fixed step of time.
        World local;
        if (c.mesh) {
            auto& ground = local.createObject(c.what);
            ground.addComponent<MeshCollider>().sharedMesh = physics_test::stripMesh(8, 1, 4, 0, -4);
        } else {
            auto& lid = local.createObject(c.what);
            // Half the lid's height below zero, which puts its top face at y = 0, the level the
            // entry is measured against.
            lid.transform().setPosition({0, -0.5f, 0});
            auto& box = lid.addComponent<BoxCollider>();
            box.size = {8, 1, 4};
            box.isTrigger = true;
        }
        auto& cube = local.createObject("cube");
        const float reach = std::sqrt(2.0f) / 2;  // centre to the lowest edge of a cube turned 45 degrees
        const float sink = 0.004f;                // per step
        // The lowest edge starts 0.05 above the surface and sinks 0.004 per step: 0.002 above
        // after 12 steps, 0.002 below after 13. The limit of 40 steps leaves ample room for a late
        // entry to show up.
        cube.transform().setPosition({0, reach + 0.05f, 0});
        cube.transform().setEulerAngles({0, 0, 45});
        auto& box = cube.addComponent<BoxCollider>();
        box.isTrigger = c.mesh;  // against the mesh the cube is the trigger
        auto& rb = cube.addComponent<Rigidbody>();
        rb.setUseGravity(false);
        // Keeps the 45 degree tilt, without which reach would no longer give the height of the
        // lowest edge.
        rb.setConstraints(RigidbodyConstraints::FreezeRotation);
        rb.setVelocity({0, -sink / local.timeState().fixedDeltaTime, 0});
        cube.addComponent<TriggerLog>(&heard);
        float enteredAt = 1;
        for (int i = 0; i < 40 && heard.empty(); ++i) {
            local.frame(local.timeState().fixedDeltaTime);
            if (!heard.empty()) enteredAt = cube.transform().position().y - reach;
        }
        ASSERT_FALSE(heard.empty()) << c.what;
        EXPECT_LT(enteredAt, 0) << c.what;
        // The edge may be at most one step's travel below the surface, plus rounding. Entering one
        // step late would give about -0.006 and fail.
        EXPECT_GT(enteredAt, -sink - 1e-4f) << c.what << ": entered late";
    }
}
