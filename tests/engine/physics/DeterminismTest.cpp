/*
 * Runs the same physics scene several times from scratch and compares the final state hash and the
 * trigger log. The scene mixes mesh pieces added and removed on the way, wheels, free bodies and
 * triggers, so that a dependence on memory addresses or leftover state has many chances to show.
 */
#include <gtest/gtest.h>

#include "engine/physics/WheelCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::stripMesh;
using physics_test::TriggerLog;

namespace {

// Pushes its body along the track every frame and jumps now and then.
class Pusher final : public Behaviour {
public:
    float speed = 8;
    int frames = 0;
    void update() override {
        auto* rb = getComponent<Rigidbody>();
        // The vertical speed is carried over, so gravity and jumps keep their effect while forward
        // speed is forced each frame.
        Vector3 v = rb->velocity();
        rb->setVelocity(Vector3(speed, v.y, 0));
        // Counts before testing, so the first push comes on the 90th update and not on the first;
        // 600 frames give six.
        if (++frames % 90 == 0) rb->addForce({0, 300, 0}, ForceMode::Acceleration);
    }
};

// The defaults describe the reference run. Tests fill the fields by position, speed first.
struct Run {
    float speed = 8;
    bool queries = false;
};

// A streamed track with a driven cart on wheels, a sliding box and trigger volumes.
std::uint64_t simulate(const Run& run, std::vector<std::string>& log) {
    World world;
    Physics& physics = Physics::of(world);
    std::vector<GameObject*> pieces;
    // Piece i is offset by 50 * i - 10, so pieces 0 and 1 sit at -10 and 40. The list runs from
    // oldest to newest.
    auto addPiece = [&](int i) {
        auto& go = world.createObject("piece");
        go.addComponent<MeshCollider>().sharedMesh = stripMesh(200, 0.25f, 6, -0.05f, 50.0f * static_cast<float>(i) - 10);
        pieces.push_back(&go);
    };
    addPiece(0);
    addPiece(1);
    auto& cart = world.createObject("cart");
    cart.transform().setPosition({0, 1.2f, 0});
    // Turns the cart so that its long side, 2 along z, lies along the x direction of travel.
    cart.transform().setEulerAngles({0, 90, 0});
    cart.addComponent<BoxCollider>().size = {1, 0.5f, 2};
    auto& rb = cart.addComponent<Rigidbody>();
    rb.setMass(50);
    rb.setConstraints(RigidbodyConstraints::FreezePositionZ);
    cart.addComponent<Pusher>().speed = run.speed;
    cart.addComponent<TriggerLog>(&log);
    for (Vector3 p : {Vector3(-0.5f, -0.3f, 0.8f), Vector3(-0.5f, -0.3f, -0.8f), Vector3(0.5f, -0.3f, 0.8f),
                      Vector3(0.5f, -0.3f, -0.8f)}) {
        auto& w = world.createObject("wheel", &cart.transform());
        w.transform().setLocalPosition(p);
        w.addComponent<WheelCollider>().radius = 0.3f;
    }
    auto& crate = world.createObject("crate");
    crate.transform().setPosition({3, 3, 0});
    crate.addComponent<BoxCollider>();
    crate.addComponent<Rigidbody>().setVelocity({2, 0, 0.5f});
    for (int i = 0; i < 6; ++i) {
        auto& zone = world.createObject("zone");
        zone.transform().setPosition({10.0f + 15.0f * static_cast<float>(i), 0.5f, 0});
        zone.addComponent<BoxCollider>().isTrigger = true;
        zone.addComponent<TriggerLog>(&log);
    }
    int next = 2;
    for (int frame = 0; frame < 600; ++frame) {
        world.frame(1.0f / 60);
        // With next at 2 the limit is 50 * 1 - 20 = 30. Past x = 30, piece 2 is added at offset 90
        // and the oldest is destroyed, which keeps two pieces alive and changes the set of
        // colliders during the run.
        if (cart.transform().position().x > 50.0f * static_cast<float>(next - 1) - 20) {
            addPiece(next++);
            world.destroy(*pieces.front());
            pieces.erase(pieces.begin());
        }
        if (run.queries) {
            // The results are dropped on purpose: the call is made only to see whether querying
            // disturbs the simulation.
            physics.raycast(cart.transform().position(), Vector3::down());
            physics.raycastAll({cart.transform().position().x, 20, 0}, Vector3::down());
        }
    }
    return physics.stateHash();
}

}  // namespace

TEST(PhysicsDeterminism, IdenticalWorldsGiveIdenticalHashes) {
    std::vector<std::string> firstLog, secondLog, queriedLog, otherLog;
    std::uint64_t first = simulate({}, firstLog);
    std::uint64_t second = simulate({}, secondLog);
    EXPECT_EQ(first, second);
    EXPECT_EQ(firstLog, secondLog);
    // Guards the log comparison, since two empty logs would be equal too.
    EXPECT_GE(firstLog.size(), 8u);  // the cart went through trigger volumes
    // Queries between steps change nothing.
    EXPECT_EQ(simulate({8, true}, queriedLog), first);
    // A slightly different input shows in the hash.
    EXPECT_NE(simulate({8.001f, false}, otherLog), first);
}
