/*
 * Puts bodies through motions with a known result and compares velocity and position after a fixed
 * number of steps. steps() runs one frame per physics step, so expected values are sums over whole
 * steps and not the smooth formulas. Velocities, forces and switches are set between frames, and
 * the tests check both when they take effect and how long they last. Later tests cover kinematic
 * bodies, teleports, frozen axes and the sense in which angular velocity turns a body.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Quaternion.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::expectNear;
using physics_test::PhysicsTest;
using physics_test::stripMesh;

struct FallCase {
    const char* name;
    Vector3 gravity;
    bool useGravity;
    Vector3 expectedAcceleration;
    // In seconds. Cases that leave it out run at 0.02, and the last one sets 0.001.
    float step = 0.02f;  // the world's fixed step
};

class FallTest : public PhysicsTest, public ::testing::WithParamInterface<FallCase> {};

TEST_F(PhysicsTest, DefaultGravityIsEarthsNotBullets) {
    // Bullet's own default is -10, so a world left without an explicit gravity would fail here.
    EXPECT_EQ(physics.gravity(), Vector3(0, -9.81f, 0));
}

TEST_P(FallTest, VelocityGrowsAsGravityTimesTime) {
    const FallCase& c = GetParam();
    // Set before any stepping: dt() reads it back, so frame length, step length and expected
    // values stay the same number.
    world.timeState().fixedDeltaTime = c.step;
    physics.setGravity(c.gravity);
    auto& go = box("faller", {0, 100, 0});
    auto& rb = go.addComponent<Rigidbody>();
    rb.setUseGravity(c.useGravity);
    const int n = 50;
    steps(n);
    // 50 steps of 0.02 make 1 s, or 0.05 s at a step of 0.001.
    float t = n * dt();
    expectNear(rb.velocity(), c.expectedAcceleration * t, 1e-3f);
    // Each step adds a*dt to the velocity, then moves by the new velocity.
    float fallen = 0.5f * static_cast<float>(n) * static_cast<float>(n + 1) * dt() * dt();
    // With 50 steps of 0.02 the factor is 0.5 * 50 * 51 * 0.0004 = 0.51, not the 0.5 of smooth
    // motion, so default gravity drops the body 5.0031.
    expectNear(go.transform().position(), Vector3(0, 100, 0) + c.expectedAcceleration * fallen, 1e-3f);
    // One frame made exactly one step; a skipped or doubled step would upset the sums above.
    EXPECT_EQ(physics.stepCount(), n);
}

INSTANTIATE_TEST_SUITE_P(Cases, FallTest,
                         ::testing::Values(FallCase{"Default", {0, -9.81f, 0}, true, {0, -9.81f, 0}},
                                           FallCase{"Strong", {0, -40, 0}, true, {0, -40, 0}},
                                           FallCase{"Sideways", {3, 0, 0}, true, {3, 0, 0}},
                                           FallCase{"Ignored", {0, -9.81f, 0}, false, {0, 0, 0}},
                                           FallCase{"SlowMotionStep", {0, -9.81f, 0}, true, {0, -9.81f, 0}, 0.001f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ForceCase {
    const char* name;
    ForceMode mode;
    Vector3 amount;
    // The velocity a body at rest should have after the one step that uses the push. A plain
    // function pointer is enough because the lambdas capture nothing.
    Vector3 (*expected)(Vector3 amount, float mass, float dt);
};

class AddForceTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(AddForceTest, AppliesInTheNextStepOnly) {
    const ForceCase& c = GetParam();
    auto& go = box("pushed", {0, 10, 0});
    auto& rb = go.addComponent<Rigidbody>();
    rb.setUseGravity(false);
    // A mass other than 1 separates the modes that divide by it from those that do not. Force 10
    // gives 10 / 2 * 0.02 = 0.1, while acceleration 30 gives 0.6 whatever the mass.
    rb.setMass(2);
    steps(1);
    rb.addForce(c.amount, c.mode);
    EXPECT_EQ(rb.velocity(), Vector3::zero());  // nothing until the step
    world.frame(dt() / 4);                       // a frame without a physics step keeps it waiting
    EXPECT_EQ(rb.velocity(), Vector3::zero());
    world.frame(dt() * 3 / 4);  // the accumulated time makes one step
    Vector3 after = c.expected(c.amount, 2, dt());
    expectNear(rb.velocity(), after, 1e-5f);
    // A push that stayed on would have reached four times the velocity by now.
    steps(3);
    expectNear(rb.velocity(), after, 1e-5f);  // applied to one step only
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AddForceTest,
    ::testing::Values(
        ForceCase{"Force", ForceMode::Force, {10, 0, 0}, [](Vector3 f, float m, float dt) { return f / m * dt; }},
        ForceCase{"Acceleration", ForceMode::Acceleration, {0, 30, 0}, [](Vector3 a, float, float dt) { return a * dt; }},
        ForceCase{"Impulse", ForceMode::Impulse, {4, 0, 2}, [](Vector3 j, float m, float) { return j / m; }},
        ForceCase{"VelocityChange", ForceMode::VelocityChange, {0, 0, 5}, [](Vector3 v, float, float) { return v; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, JumpPushAddsToTheVelocitySetInTheSameFrame) {
    // The cart's way: set the velocity every frame and add a push as an acceleration.
    auto& go = box("cart", {0, 10, 0});
    auto& rb = go.addComponent<Rigidbody>();
    // What gravity adds in this step is overwritten by setVelocity below, so the sums start from
    // zero.
    steps(1);
    rb.setVelocity({8, 0, 0});
    rb.addForce({0, 600, 0}, ForceMode::Acceleration);
    steps(1);
    // (600 - 9.81) * 0.02 = 11.8038 upwards, with the 8 along x untouched: the push adds to the
    // set velocity instead of replacing it.
    expectNear(rb.velocity(), Vector3(8, (600 - 9.81f) * dt(), 0), 1e-4f);
    steps(1);
    // The push is spent, so this step adds gravity alone and the speed falls to 11.6076.
    expectNear(rb.velocity(), Vector3(8, (600 - 2 * 9.81f) * dt(), 0), 1e-4f);
}

TEST_F(PhysicsTest, DragScalesTheVelocityEachStep) {
    auto& go = box("dragged", {0, 10, 0});
    auto& rb = go.addComponent<Rigidbody>();
    rb.setUseGravity(false);
    rb.setDrag(2);
    rb.setVelocity({10, 0, 0});
    steps(1);
    // 10 * (1 - 0.04) = 9.6. Exponential decay would give about 9.608, which the tolerance rules
    // out.
    EXPECT_NEAR(rb.velocity().x, 10 * (1 - 2 * dt()), 1e-4f);
}

TEST_F(PhysicsTest, KinematicSwitchStopsTheBodyAndBackRestoresGravity) {
    auto& go = box("body", {0, 50, 0});
    auto& rb = go.addComponent<Rigidbody>();
    steps(10);
    // Makes sure the body is really moving, about -1.96 after 10 steps, so that the stop below
    // means something.
    ASSERT_LT(rb.velocity().y, -0.5f);
    rb.setIsKinematic(true);
    Vector3 held = go.transform().position();
    steps(20);
    // Exact equality: a kinematic body is not integrated, so not even rounding may shift it.
    EXPECT_EQ(go.transform().position(), held);
    EXPECT_EQ(rb.velocity(), Vector3::zero());
    // A kinematic body follows its Transform; queries see it there.
    go.transform().setPosition({5, 20, 0});
    steps(1);
    EXPECT_EQ(go.transform().position(), Vector3(5, 20, 0));
    auto hit = physics.raycast({5, 30, 0}, Vector3::down());
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 9.5f, 1e-4f);

    rb.setIsKinematic(false);
    steps(10);
    // Ten steps from rest give -1.962. Had the speed from before the switch come back, it would be
    // twice that.
    EXPECT_NEAR(rb.velocity().y, -9.81f * 10 * dt(), 1e-4f);
    EXPECT_LT(go.transform().position().y, 20.0f);
}

TEST_F(PhysicsTest, KinematicMovePositionSweepsAndPushes) {
    ground("ground", stripMesh(20, 1, 4, 0, -10));
    auto& mover = box("mover", {-3, 0.5f, 0});
    auto& rb = mover.addComponent<Rigidbody>();
    rb.setIsKinematic(true);
    auto& crate = box("crate", {0, 0.5f, 0});
    auto& crateBody = crate.addComponent<Rigidbody>();
    // Without this the crate could tip over instead of sliding.
    crateBody.setConstraints(RigidbodyConstraints::FreezeRotation);
    steps(5);
    for (int i = 1; i <= 40; ++i) {
        // A new target before each step, 0.1 further on; 40 of them take the mover from -3 to 1.
        rb.movePosition({-3 + 0.1f * static_cast<float>(i), 0.5f, 0});
        steps(1);
    }
    EXPECT_NEAR(mover.transform().position().x, 1.0f, 1e-5f);
    // The velocity comes from the move itself: 0.1 in 0.02 s is 5 units per second.
    EXPECT_NEAR(rb.velocity().x, 0.1f / dt(), 1e-2f);
    // The mover's front face ends at x = 1.5, so a crate left at 0 or passed through would fail.
    EXPECT_GT(crate.transform().position().x, 1.5f);  // pushed ahead of the mover
}

TEST_F(PhysicsTest, MovingTheTransformTeleportsAndKeepsTheVelocity) {
    auto& go = box("body", {0, 0, 0});
    auto& rb = go.addComponent<Rigidbody>();
    rb.setUseGravity(false);
    rb.setVelocity({1, 0, 0});
    steps(1);
    go.transform().setPosition({100, 5, 0});
    steps(1);
    // One step of travel from the new place. The jump is not read as speed, and the body's old
    // physics position does not win over the Transform.
    expectNear(go.transform().position(), Vector3(100 + dt(), 5, 0), 1e-5f);
    expectNear(rb.velocity(), Vector3(1, 0, 0), 1e-6f);
}

TEST_F(PhysicsTest, FrozenPositionZHoldsOnATiltedSlope) {
    // A slope that also falls towards +z would pull the body sideways.
    auto mesh = stripMesh(40, 1, 20, -0.5f, -20);
    // Done before the mesh goes to the collider. The surface is now y = -0.5x - 0.3z.
    for (auto& v : mesh->vertices) v.y -= 0.3f * v.z;
    ground("ground", mesh);
    auto& go = box("body", {0, 1.5f, 0.25f});
    auto& rb = go.addComponent<Rigidbody>();
    rb.setConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotation);
    rb.setVelocity({3, 0, 7});  // z is frozen: ignored
    // Read before a step has run: the frozen part is dropped when the velocity is set, not later
    // by the solver.
    EXPECT_EQ(rb.velocity().z, 0);
    Quaternion start = go.transform().rotation();
    steps(120);
    // Compared exactly, because a frozen axis must not creep even by rounding.
    EXPECT_EQ(go.transform().position().z, 0.25f);
    EXPECT_EQ(rb.velocity().z, 0);
    EXPECT_LT(Quaternion::Angle(start, go.transform().rotation()), 1e-3f);
    EXPECT_GT(go.transform().position().x, 3.0f);  // it did slide down along x
}

// The counterpart of the frozen case: same slope, z left free and no starting push. It shows that
// the slope does pull along z, so the hold above is the constraint's doing.
TEST_F(PhysicsTest, UnfrozenBodyDoesDriftOnTheSameSlope) {
    auto mesh = stripMesh(40, 1, 20, -0.5f, -20);
    for (auto& v : mesh->vertices) v.y -= 0.3f * v.z;
    ground("ground", mesh);
    auto& go = box("body", {0, 1.5f, 0.25f});
    go.addComponent<Rigidbody>().setConstraints(RigidbodyConstraints::FreezeRotation);
    steps(120);
    EXPECT_GT(go.transform().position().z, 1.0f);
}

TEST_F(PhysicsTest, AngularVelocityTurnsAsOurQuaternionsDo) {
    struct Case {
        Vector3 axis;
        Vector3 from, to;  // a quarter turn about +axis takes `from` to `to`
    };
    // Positive turns: y towards z about x, z towards x about y, x towards y about z.
    const Case cases[] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};
    float x = 0;
    for (const Case& c : cases) {
        auto& go = box("spinner", {x, 0, 0});
        x += 10;
        auto& rb = go.addComponent<Rigidbody>();
        rb.setUseGravity(false);
        // Drag would slow the spin and leave the turn short of 90 degrees.
        rb.setAngularDrag(0);
        // A quarter turn in 25 steps.
        rb.setAngularVelocity(c.axis * (3.14159265f / 2 / (25 * dt())));
        // 25 steps of 0.02 last 0.5 s, so the quarter turn needs pi radians per second.
        steps(25);
        rb.setAngularVelocity(Vector3::zero());
        // A turn in the opposite sense would give minus `to`, so this catches a flipped sign or
        // handedness.
        expectNear(go.transform().rotation() * c.from, c.to, 2e-3f);
        // Also compares the whole rotation, since a single vector would miss an extra twist about
        // itself.
        EXPECT_LT(Quaternion::Angle(go.transform().rotation(), Quaternion::AngleAxis(90, c.axis)), 0.2f);
        world.destroy(go);
    }
}
