/*
 * Checks the values of a run that outlive a scene: distance, nuts, cart, game mode and restart
 * band. Each test creates its own World before asking for the instance, and so begins from initial
 * values. The first frame copies the saved cart into the instance, so a cart set before that frame
 * is replaced and one set after it stays.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/World.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/permanentVariables.h"

namespace {

using TRL = TypeRestartLevel;

// No frame is run here, so these are the values before start has read the save.
TEST(permanentVariables, StartsFromItsInitialValues) {
    engine::World world;
    permanentVariables& p = *permanentVariables::GetInstance();
    EXPECT_EQ(p.getDistance(), 0);
    EXPECT_EQ(p.getNuts(), 0);
    EXPECT_EQ(p.getGameMode(), 0);
    EXPECT_FALSE(p.isCurrentScreenGameplay());
    EXPECT_EQ(p.getRestartLevel(), TRL_LESS10000);
    EXPECT_EQ(p.gameObject().name(), "permanentVariables");
}

TEST(permanentVariables, TakesTheSavedCartBeforeItsFirstFrame) {
    engine::World world;
    SGamePackageSaveNew::GetInstance()->currentCar = 3;
    permanentVariables& p = *permanentVariables::GetInstance();
    world.frame(1.0f / 60);
    // The chosen cart is the saved one plus one: 3 becomes 4.
    EXPECT_EQ(p.getChooseCar(), 4);
    p.setChooseCar(7);  // the garage overwrites it later; start does not run again
    world.frame(1.0f / 60);
    EXPECT_EQ(p.getChooseCar(), 7);
}

TEST(permanentVariables, StartingCartIsZero) {
    engine::World world;
    permanentVariables& p = *permanentVariables::GetInstance();
    // This 5 is set too early to last: the first frame replaces it with the saved cart plus one,
    // which is 0 for a new save.
    p.setChooseCar(5);
    world.frame(1.0f / 60);
    EXPECT_EQ(p.getChooseCar(), 0);  // CT_SHOPPING + 1
}

struct TotalCase {
    int metres, nuts, total;
};

// Whole division by 50 drops the rest: 1234 / 50 is 24, and 24 + 40 nuts gives 64. It also cuts
// towards zero, so -49 m adds 0 and not -1.
TEST(permanentVariables, TotalAddsOneNutPerFiftyWholeMetres) {
    engine::World world;
    permanentVariables& p = *permanentVariables::GetInstance();
    for (auto c : std::vector<TotalCase>{{49, 0, 0}, {50, 0, 1}, {1234, 40, 64}, {99, 3, 4}, {0, 7, 7}, {-49, 0, 0}}) {
        p.setDistance(c.metres);
        p.setNuts(c.nuts);
        EXPECT_EQ(p.total(), c.total) << c.metres << " m, " << c.nuts << " nuts";
    }
}

TEST(permanentVariables, RestartBandDependsOnTenThousandMetres) {
    engine::World world;
    permanentVariables& p = *permanentVariables::GetInstance();
    struct Case {
        int metres;
        TRL band;
    };
    // 10000 itself belongs to the upper band. The cases alternate between the bands, so each call
    // has to change the value left by the one before.
    for (auto c : std::vector<Case>{{10000, TRL_MORE10000},
                                    {9999, TRL_LESS10000},
                                    {25000, TRL_MORE10000},
                                    {0, TRL_LESS10000}}) {
        p.setDistance(c.metres);
        p.restartLevel();
        EXPECT_EQ(p.getRestartLevel(), c.band) << c.metres;
    }
}

TEST(permanentVariables, ResetClearsTheRunButKeepsCartAndMode) {
    engine::World world;
    permanentVariables& p = *permanentVariables::GetInstance();
    world.frame(1.0f / 60);
    p.setDistance(12000);
    p.setNuts(80);
    // Moves the band to TRL_MORE10000, so that the reset has something to undo.
    p.restartLevel();
    p.setCurrentScreenGameplay(true);
    p.setGameMode(2);
    p.setChooseCar(3);
    p.resetVariables();
    EXPECT_EQ(p.getDistance(), 0);
    EXPECT_EQ(p.getNuts(), 0);
    EXPECT_FALSE(p.isCurrentScreenGameplay());
    EXPECT_EQ(p.getRestartLevel(), TRL_LESS10000);
    EXPECT_EQ(p.getGameMode(), 2);
    EXPECT_EQ(p.getChooseCar(), 3);
}

TEST(permanentVariables, OneInstanceAcrossSceneLoads) {
    engine::World world;
    world.registerScene("Menu", [](engine::World& w) { w.createObject("menu"); });
    world.registerScene("Play", [](engine::World& w) { w.createObject("play"); });
    world.loadScene("Menu");
    world.frame(1.0f / 60);
    permanentVariables* first = permanentVariables::GetInstance();
    first->setDistance(321);
    world.loadScene("Play");
    world.frame(1.0f / 60);
    // Finding "play" and no longer "menu" proves that the scene was really replaced, which gives
    // the surviving instance below its meaning.
    ASSERT_NE(engine::GameObject::Find("play"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("menu"), nullptr);
    EXPECT_EQ(permanentVariables::GetInstance(), first);
    EXPECT_EQ(first->getDistance(), 321);
    EXPECT_EQ(world.findObjectsOfType<permanentVariables>().size(), 1u);
}

}  // namespace
