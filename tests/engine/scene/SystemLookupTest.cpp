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

namespace {

struct Listener {
    virtual ~Listener() = default;
    int heard = 0;
};
struct Plain : engine::Component {};
struct Hearing : engine::Component, Listener {};
struct LoudHearing : Hearing {};

}  // namespace

// Components are found by any of their bases, a second base as well, with the typed pointer of
// that part; the answer a type once gave holds for every later component of that type.
TEST(ComponentLookup, FindsEachComponentByItsTypeItsBasesAndASecondBase) {
    engine::World world;
    for (int round = 0; round < 3; ++round) {
        auto& go = world.createObject("speaker");
        auto& plain = go.addComponent<Plain>();
        auto& loud = go.addComponent<LoudHearing>();
        auto& hearing = go.addComponent<Hearing>();
        EXPECT_EQ(go.getComponent<Plain>(), &plain);
        EXPECT_EQ(go.getComponent<Hearing>(), &loud);
        EXPECT_EQ(go.getComponent<LoudHearing>(), &loud);
        Listener* ear = go.getComponent<Listener>();
        ASSERT_EQ(ear, static_cast<Listener*>(&loud));
        ear->heard = round;
        EXPECT_EQ(loud.heard, round);
        EXPECT_EQ(go.getComponents<Listener>(), (std::vector<Listener*>{&loud, &hearing}));
        EXPECT_EQ(go.getComponent<engine::Transform>(), &go.transform());
        EXPECT_EQ(go.getComponent<engine::Component>(), &go.transform());
        // A clone's components are found the same way.
        auto& copy = world.instantiate(go);
        ASSERT_NE(copy.getComponent<Listener>(), nullptr);
        EXPECT_EQ(copy.getComponent<Listener>(), static_cast<Listener*>(copy.getComponent<LoudHearing>()));
        EXPECT_NE(copy.getComponent<Listener>(), ear);
    }
    auto& quiet = world.createObject("quiet");
    quiet.addComponent<Plain>();
    EXPECT_EQ(quiet.getComponent<Listener>(), nullptr);
    EXPECT_EQ(quiet.getComponent<Hearing>(), nullptr);
}

// A service or a scene singleton asked for before it exists, replaced or gone is answered as
// it stands now, not as it stood at the first question.
TEST(ComponentLookup, ServiceAndInstanceAnswersFollowChanges) {
    struct Counter {
        int value = 0;
    };
    engine::World world;
    EXPECT_EQ(world.findService<Counter>(), nullptr);
    Counter& first = world.service<Counter>();
    EXPECT_EQ(world.findService<Counter>(), &first);
    auto replacement = std::make_unique<Counter>();
    Counter* second = replacement.get();
    world.setService(std::move(replacement));
    EXPECT_EQ(world.findService<Counter>(), second);
    world.removeService<Counter>();
    EXPECT_EQ(world.findService<Counter>(), nullptr);

    EXPECT_EQ(world.instance<Plain>(), nullptr);
    auto& a = world.createObject("a").addComponent<Plain>();
    world.registerInstance(a);
    EXPECT_EQ(world.instance<Plain>(), &a);
    auto& b = world.createObject("b").addComponent<Plain>();
    world.registerInstance(b);
    EXPECT_EQ(world.instance<Plain>(), &b);
    world.destroy(b.gameObject());
    EXPECT_EQ(world.instance<Plain>(), nullptr);
}
