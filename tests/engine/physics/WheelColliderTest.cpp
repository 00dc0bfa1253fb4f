#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Quaternion.h"
#include "engine/physics/WheelCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsTest;
using physics_test::stripMesh;

namespace {

// A cart as the game lays it out: a holder turned 90 degrees about y, so that the cart's own
// forward (+z) runs along the track (+x); a chassis box and four wheels below it.
struct Cart {
    GameObject* holder = nullptr;
    GameObject* body = nullptr;
    Rigidbody* rb = nullptr;
    std::vector<WheelCollider*> wheels;
};

Cart makeCart(World& world, Vector3 at) {
    Cart cart;
    cart.holder = &world.createObject("holder");
    cart.holder->transform().setPosition(at);
    cart.holder->transform().setEulerAngles({0, 90, 0});
    cart.body = &world.createObject("cart", &cart.holder->transform());
    cart.body->transform().setLocalPosition({});
    cart.body->addComponent<BoxCollider>().size = {1, 0.5f, 2};
    cart.rb = &cart.body->addComponent<Rigidbody>();
    cart.rb->setMass(100);
    for (Vector3 p : {Vector3(-0.5f, -0.3f, 0.8f), Vector3(-0.5f, -0.3f, -0.8f), Vector3(0.5f, -0.3f, 0.8f),
                      Vector3(0.5f, -0.3f, -0.8f)}) {
        auto& w = world.createObject("wheel", &cart.body->transform());
        w.transform().setLocalPosition(p);
        auto& wc = w.addComponent<WheelCollider>();
        wc.radius = 0.3f;
        wc.suspensionDistance = 0.3f;
        cart.wheels.push_back(&wc);
    }
    return cart;
}

}  // namespace

TEST_F(PhysicsTest, WheelsCarryTheCartAtTheirRestPointOnAMesh) {
    auto& floor = ground("ground", stripMesh(100, 1, 6, 0, -50));
    Cart cart = makeCart(world, {0, 1.5f, 0});
    steps(150);
    // Rest: wheel bottom on the ground, half the travel out, the mount 0.3 below the centre.
    EXPECT_NEAR(cart.body->transform().position().y, 0.3f + 0.15f + 0.3f, 1e-3f);
    EXPECT_GT(cart.body->transform().up().y, 0.9999f);  // level
    for (WheelCollider* w : cart.wheels) {
        EXPECT_TRUE(w->isGrounded());
        WheelHit hit;
        ASSERT_TRUE(w->getGroundHit(hit));
        EXPECT_EQ(hit.collider, floor.getComponent<MeshCollider>());
        EXPECT_NEAR(hit.point.y, 0, 1e-4f);
        EXPECT_NEAR(hit.normal.y, 1, 1e-5f);
        EXPECT_NEAR(hit.force, 100 * 9.81f / 4, 30.0f);  // each carries a quarter of the weight
        Vector3 pos;
        Quaternion rot;
        w->getWorldPose(pos, rot);
        EXPECT_NEAR(pos.y, 0.3f, 0.01f);
        EXPECT_EQ(w->attachedRigidbody(), cart.rb);
    }
    // Lifted into the air: no ground, the wheels hang at full travel.
    cart.rb->setUseGravity(false);
    cart.rb->setVelocity({});
    cart.body->transform().setPosition({0, 20, 0});
    steps(1);
    for (WheelCollider* w : cart.wheels) {
        EXPECT_FALSE(w->isGrounded());
        WheelHit hit;
        EXPECT_FALSE(w->getGroundHit(hit));
        Vector3 pos;
        Quaternion rot;
        w->getWorldPose(pos, rot);
        EXPECT_NEAR(pos.y, 20 - 0.3f - 0.3f, 1e-3f);
    }
}

TEST_F(PhysicsTest, WheelRaysPassThroughTriggersAndTheirOwnBody) {
    ground("ground", stripMesh(100, 1, 6, 0, -50));
    auto& zone = box("zone", {0, 0.5f, 0}, {10, 1, 10});
    zone.getComponent<BoxCollider>()->isTrigger = true;
    Cart cart = makeCart(world, {0, 1.5f, 0});
    // A chassis part that encloses the wheel mounts.
    box("skirt", {0, 1.2f, 0}, {1.2f, 0.3f, 2.2f}, &cart.body->transform());
    steps(150);
    for (WheelCollider* w : cart.wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->getGroundHit(hit));
        EXPECT_EQ(hit.collider->name(), "ground");
    }
    EXPECT_NEAR(cart.body->transform().position().y, 0.75f, 0.01f);
}

TEST_F(PhysicsTest, WheelRaysKeepToTheBodysLayerCollisions) {
    world.defineLayer(8, "terrain");
    world.defineLayer(9, "cart");
    ground("ground", stripMesh(100, 1, 6, 0, -50)).setLayer(8);
    Cart cart = makeCart(world, {0, 0.8f, 0});
    cart.body->setLayer(9);
    physics.ignoreLayerCollision(8, 9);
    steps(1);
    for (WheelCollider* w : cart.wheels) EXPECT_FALSE(w->isGrounded());
    physics.ignoreLayerCollision(8, 9, false);
    steps(1);
    for (WheelCollider* w : cart.wheels) EXPECT_TRUE(w->isGrounded());
}

TEST_F(PhysicsTest, WheelsRollForwardAndGripSideways) {
    ground("ground", stripMesh(200, 1, 20, 0, -20));
    Cart cart = makeCart(world, {0, 0.76f, 0});
    steps(50);
    cart.rb->setVelocity({6, 0, 1});  // along the track, plus a sideways shove
    steps(60);
    Vector3 v = cart.rb->velocity();
    const Transform& t = cart.body->transform();
    EXPECT_GT(Vector3::Dot(v, t.forward()), 5.9f);           // rolling is free
    EXPECT_NEAR(Vector3::Dot(v, t.right()), 0, 0.02f);       // the tyres stopped the slide
    EXPECT_LT(std::fabs(Vector3::Angle(t.forward(), Vector3::right())), 3.0f);  // turned a little at most
    EXPECT_GT(t.up().y, 0.99f);
    for (WheelCollider* w : cart.wheels) {
        EXPECT_NEAR(w->rpm(), Vector3::Dot(v, t.forward()) / 0.3f * 60 / (2 * 3.14159265f), 1.0f);
        WheelHit hit;
        ASSERT_TRUE(w->getGroundHit(hit));
        EXPECT_NEAR(hit.sidewaysSlip, 0, 0.02f);
    }
    // The visible wheel turns about the axle, its top going forward.
    Vector3 a, b;
    Quaternion qa, qb;
    cart.wheels[0]->getWorldPose(a, qa);
    steps(1);
    cart.wheels[0]->getWorldPose(b, qb);
    Vector3 topBefore = qa * Vector3::up(), topAfter = qb * Vector3::up();
    EXPECT_GT(Vector3::Dot(Vector3::Cross(topBefore, topAfter), cart.body->transform().right()), 0);
}

TEST_F(PhysicsTest, MotorDrivesAndBrakeHolds) {
    ground("ground", stripMesh(200, 1, 20, 0, -20));
    Cart cart = makeCart(world, {0, 0.76f, 0});
    steps(50);
    for (WheelCollider* w : cart.wheels) w->motorTorque = 60;
    steps(50);
    EXPECT_GT(cart.rb->velocity().x, 1.0f);
    for (WheelCollider* w : cart.wheels) {
        w->motorTorque = 0;
        w->brakeTorque = 1000;
    }
    steps(100);
    EXPECT_NEAR(cart.rb->velocity().x, 0, 0.05f);
}

TEST_F(PhysicsTest, WheelOfAKinematicBodyOnlySensesTheGround) {
    ground("ground", stripMesh(100, 1, 6, 0, -50));
    Cart cart = makeCart(world, {0, 0.7f, 0});
    cart.rb->setIsKinematic(true);
    steps(5);
    EXPECT_EQ(cart.body->transform().position().y, 0.7f);
    for (WheelCollider* w : cart.wheels) EXPECT_TRUE(w->isGrounded());
}

// The body a wheel drives is the nearest one above it; the search follows bodies that come
// and go, also on objects that carried one before. A wheel senses the ground only for a body.
TEST_F(PhysicsTest, WheelsFollowTheNearestBodyAsBodiesComeAndGo) {
    ground("ground", stripMesh(100, 1, 6, 0, -50));
    Cart cart = makeCart(world, {0, 0.75f, 0});
    WheelCollider* w = cart.wheels[0];
    steps(1);
    EXPECT_TRUE(w->isGrounded());
    EXPECT_EQ(w->attachedRigidbody(), cart.rb);
    auto& outer = cart.holder->addComponent<Rigidbody>();
    outer.setUseGravity(false);
    steps(1);
    EXPECT_EQ(w->attachedRigidbody(), cart.rb);  // the nearer body keeps its wheels
    world.destroy(*cart.rb);
    steps(2);
    EXPECT_TRUE(w->isGrounded());
    EXPECT_EQ(w->attachedRigidbody(), &outer);
    world.destroy(outer);
    steps(2);
    EXPECT_FALSE(w->isGrounded());
    auto& again = cart.body->addComponent<Rigidbody>();
    again.setUseGravity(false);
    steps(1);
    EXPECT_TRUE(w->isGrounded());
    EXPECT_EQ(w->attachedRigidbody(), &again);
}
