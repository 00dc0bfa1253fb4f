/*
 * Checks how a World finds a system by its type, above all when the same question is asked again
 * after the set of systems has changed. Each test keeps the raw pointer before handing over
 * ownership, then compares it with the lookup's answer.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/World.h"

namespace {

struct First : engine::System {};
struct Second : engine::System {};
struct Derived : First {};
// A second base ahead of System: the pointer handed back must be the T* itself, not the System*.
struct Tagged {
    virtual ~Tagged() = default;
    int tag = 7;
};
// Tagged comes first, so the System part does not sit at the start of the object and its address
// differs from that of the whole.
struct Mixed : Tagged, engine::System {};

TEST(SystemLookup, FindsASystemAddedAfterAMissedLookup) {
    engine::World world;
    // This miss must not be remembered as a final answer, or the system added below would never be
    // found.
    EXPECT_EQ(world.system<Second>(), nullptr);
    auto made = std::make_unique<Second>();
    Second* second = made.get();
    world.addSystem(std::move(made));
    EXPECT_EQ(world.system<Second>(), second);
    EXPECT_EQ(world.system<Second>(), second);  // again, from what was kept
    EXPECT_EQ(world.system<First>(), nullptr);
}

TEST(SystemLookup, TheFirstMatchStaysTheAnswerAsMoreAreAdded) {
    engine::World world;
    auto derived = std::make_unique<Derived>();
    Derived* d = derived.get();
    world.addSystem(std::move(derived));
    // A derived system answers a lookup for its base type.
    EXPECT_EQ(world.system<First>(), d);
    EXPECT_EQ(world.system<Derived>(), d);
    world.addSystem(std::make_unique<First>());
    // An exact First now exists too, but the Derived added earlier remains the answer.
    EXPECT_EQ(world.system<First>(), d);
    EXPECT_EQ(world.system<Derived>(), d);
}

TEST(SystemLookup, GivesTheTypedPointerOfASystemWithAnotherBaseFirst) {
    engine::World world;
    auto mixed = std::make_unique<Mixed>();
    Mixed* m = mixed.get();
    world.addSystem(std::move(mixed));
    // The result is dropped on purpose: the checks below then exercise a repeated lookup.
    world.system<Mixed>();
    ASSERT_EQ(world.system<Mixed>(), m);
    EXPECT_EQ(world.system<Mixed>()->tag, 7);
}

TEST(SystemLookup, EachWorldKeepsItsOwnAnswers) {
    engine::World outer;
    auto made = std::make_unique<Second>();
    Second* second = made.get();
    outer.addSystem(std::move(made));
    ASSERT_EQ(outer.system<Second>(), second);
    {
        engine::World inner;
        // The outer world's answer must not leak into the inner one, and the last check asks the
        // same the other way round.
        EXPECT_EQ(inner.system<Second>(), nullptr);
        inner.addSystem(std::make_unique<Second>());
        EXPECT_NE(inner.system<Second>(), second);
    }
    EXPECT_EQ(outer.system<Second>(), second);
}

}  // namespace
