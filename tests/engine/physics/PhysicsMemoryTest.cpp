#include <gtest/gtest.h>

#include "engine/physics/PhysicsMemory.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsTest;
using physics_test::stripMesh;
using physics_test::TriggerLog;

namespace {

class PhysicsMemory : public PhysicsTest {};

// The ride's pattern: ground made ahead and dropped behind, props switched on and off over
// and over, a body passing through their triggers.
TEST_F(PhysicsMemory, CollidersThatComeAndGoTakeNoNewHeapMemoryOnceWarm) {
    auto& cart = box("cart", {0, 0.6f, 0});
    cart.addComponent<Rigidbody>().setUseGravity(false);
    auto& gate = box("gate", {0, 0.6f, 0});
    gate.getComponent<BoxCollider>()->isTrigger = true;
    gate.addComponent<TriggerLog>(&log);
    GameObject* piece = &ground("piece", stripMesh(40, 0.5f, 4, 0));

    auto cycle = [&] {
        gate.setActive(false);
        steps(1);
        gate.setActive(true);
        world.destroy(*piece);
        piece = &ground("piece", stripMesh(40, 0.5f, 4, 0));
        steps(2);
        EXPECT_TRUE(physics.raycast({1, 5, 0}, {0, -1, 0}).has_value());
    };
    for (int i = 0; i < 3; ++i) cycle();
    const physicsmemory::Stats warm = physicsmemory::stats();
    log.clear();
    for (int i = 0; i < 20; ++i) cycle();
    const physicsmemory::Stats after = physicsmemory::stats();

    EXPECT_EQ(after.fromHeap, warm.fromHeap);
    EXPECT_EQ(after.heldBytes, warm.heldBytes);
    EXPECT_GT(after.reused, warm.reused);
    // The reused memory works as new: the gate reports the cart each time it comes back.
    int enters = 0;
    for (const std::string& line : log)
        if (line == "enter gate cart") ++enters;
    EXPECT_EQ(enters, 20);
}

}  // namespace
