/*
 * Checks how Magnetism draws listed nuts towards a point above its target. Nuts are registered
 * through setNuts, startMagnetism records where the pull begins, and moveUpdate moves each nut
 * that qualifies by one step. Calling moveUpdate directly shows a single pull; running world
 * frames shows how often pulls come.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "ride/Magnetism.h"

using engine::Vector3;

namespace {

// Members are initialised in order of declaration, so world has to come before the two references
// made from it. With the target at the origin the anchor is (0, 7, 0), which is why later nuts are
// placed at height 7.
class MagnetismTest : public ::testing::Test {
public:
    engine::World world;
    engine::GameObject& cartMagnet = world.createObject("Magnet");
    Magnetism& magnet = world.createObject("ManagerPowerUps").addComponent<Magnetism>();

    MagnetismTest() {
        magnet.target = cartMagnet;
        magnet.distanceMagnetism = 20;
    }
    engine::GameObject& nut(Vector3 at) {
        auto& go = world.createObject("pref_Nut");
        go.transform().setPosition(at);
        magnet.setNuts(go);
        return go;
    }
};

TEST_F(MagnetismTest, APullMovesTheNutsInReachOrAlreadyPassedTowardsTheAnchorAboveTheMagnet) {
    cartMagnet.transform().setPosition({90, 1, 0});
    magnet.startMagnetism();
    // The start line is fixed by startMagnetism: the target moves on to 100, but the line stays at
    // 90.
    EXPECT_EQ(magnet.minPosX, 90);
    cartMagnet.transform().setPosition({100, 1, 0});  // anchor (100, 8, 0)

    struct Case {
        const char* what;
        Vector3 from;
        Vector3 after;
    };
    // A step is 2 units and the reach of 20 is inclusive, so 120 still moves. Past the start line
    // and behind the target, reach does not matter: the nut at (95, 40) is over 32 units away and
    // moves. At 90 or below none does. The nut at 101 stops on the anchor and does not overshoot
    // to 99.
    const Case cases[] = {
        {"in reach", {110, 8, 0}, {108, 8, 0}},
        {"out of reach ahead", {150, 8, 0}, {150, 8, 0}},
        {"passed, far above", {95, 40, 0}, Vector3::MoveTowards({95, 40, 0}, {100, 8, 0}, 2)},
        {"behind where the magnet started", {85, 8, 0}, {85, 8, 0}},
        {"at the start line", {90, 8, 0}, {90, 8, 0}},
        {"closer than a step", {101, 8, 0}, {100, 8, 0}},
        {"at the edge of reach", {120, 8, 0}, {118, 8, 0}},
    };
    std::vector<engine::GameObject*> nuts;
    for (const Case& c : cases) nuts.push_back(&nut(c.from));
    magnet.moveUpdate();
    for (std::size_t i = 0; i < nuts.size(); ++i) {
        const Vector3 p = nuts[i]->transform().position();
        EXPECT_NEAR(p.x, cases[i].after.x, 1e-4f) << cases[i].what;
        EXPECT_NEAR(p.y, cases[i].after.y, 1e-4f) << cases[i].what;
    }
}

TEST_F(MagnetismTest, PullsComeEveryFewFramesOnlyWhileTheMagnetIsOn) {
    auto& n = nut({15, 7, 0});
    world.frame(1.0f / 60);
    world.frame(1.0f / 60);
    EXPECT_EQ(n.transform().position().x, 15);  // not started

    magnet.startMagnetism();
    for (int i = 0; i < 10; ++i) world.frame(1.0f / 60);
    EXPECT_FLOAT_EQ(n.transform().position().x, 15 - 5 * 2);  // one pull every 2 frames

    magnet.stopMagnetism();
    for (int i = 0; i < 10; ++i) world.frame(1.0f / 60);
    EXPECT_FLOAT_EQ(n.transform().position().x, 5);
}

TEST_F(MagnetismTest, ANutIsListedOnceAndReleasedOrDestroyedNutsAreNotPulled) {
    magnet.startMagnetism();
    auto& a = nut({10, 7, 0});
    magnet.setNuts(a);
    EXPECT_EQ(magnet.nuts.size(), 1u);
    magnet.moveUpdate();
    EXPECT_FLOAT_EQ(a.transform().position().x, 8);  // one step, not two

    auto& released = nut({12, 7, 0});
    released.setActive(false);
    auto& gone = nut({14, 7, 0});
    world.destroy(gone);
    magnet.moveUpdate();
    EXPECT_EQ(released.transform().position().x, 12);
    // The destroyed nut has left the list, while the inactive one is skipped but stays listed.
    EXPECT_EQ(magnet.nuts.size(), 2u);

    magnet.deleteNuts(a);
    // Repeated on purpose: removing a nut that is no longer listed changes nothing.
    magnet.deleteNuts(a);
    ASSERT_EQ(magnet.nuts.size(), 1u);
    EXPECT_EQ(magnet.nuts[0].get(), &released);
}

}  // namespace
