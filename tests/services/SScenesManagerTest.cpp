/*
 * Checks how SScenesManager moves between scenes by keeping their names in a stack, with the
 * marker "null" at the bottom, the current scene on top and m_Count as the index of the top.
 * Pushing a new name adds and loads it, while pushing one already there goes back in the stack
 * instead. Popping loads the scene that comes to the top, or asks to quit once only the marker is
 * left. A background push needs a later activeScene() call before its scene is shown. The scene
 * builders only note their names, so the tests can tell exactly what was loaded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "services/SScenesManager.h"

namespace {

using Stack = std::vector<std::string>;

// A world whose every scene of the game is an empty builder that notes its loads.
class SScenesManagerTest : public ::testing::Test {
protected:
    engine::World world;
    std::vector<std::string> loads;
    SScenesManager* scenes = nullptr;

    SScenesManagerTest() {
        for (const char* name : {"PreIntro", "Intro", "Loading", "PlayScene", "WorkShop", "Credits", "Score", "ChestMarket"})
            world.registerScene(name, [this, name](engine::World&) { loads.emplace_back(name); });
        // GetInstance() takes no world, so it is called once the fixture's world exists and its
        // scenes are registered.
        scenes = SScenesManager::GetInstance();
    }
    std::string shown() { return world.activeScene().name(); }
    Stack stack() const { return scenes->m_ListScene; }
};

TEST_F(SScenesManagerTest, StartsWithTheLaunchSceneOverTheMarkerOnItsOwnObject) {
    EXPECT_EQ(stack(), (Stack{"null", "PreIntro"}));
    // The count is the index of the top, not the number of entries: two names give 1.
    EXPECT_EQ(scenes->m_Count, 1);
    EXPECT_EQ(scenes->getCurrentScene(), "PreIntro");
    EXPECT_EQ(scenes->gameObject().name(), "SManagerScenes");
    EXPECT_EQ(SScenesManager::GetInstance(), scenes);
    // This load goes to the world directly, past the manager, so it tests only that the manager's
    // object survives a scene change.
    world.loadScene("Intro");  // kept across scene loads
    EXPECT_EQ(SScenesManager::GetInstance(), scenes);
}

// The lookup is static and needs no world. The launch value gives "Intro" too, and values outside
// the enum, here 42 and -1, fall back to the menu.
TEST(SScenesManagerNames, EachValueLoadsItsSceneAndAnythingElseTheMenu) {
    const std::pair<SceneNames, const char*> table[] = {
        {SN_PREINTRO, "Intro"}, {SN_INTRO, "Intro"},       {SN_LOADING, "Loading"}, {SN_PLAYSCREEN, "PlayScene"},
        {SN_WORKSHOP, "WorkShop"}, {SN_CREDITS, "Credits"}, {SN_SCORE, "Score"},     {SN_CHEST, "ChestMarket"},
        {static_cast<SceneNames>(42), "Intro"}, {static_cast<SceneNames>(-1), "Intro"},
    };
    for (auto [value, name] : table) EXPECT_EQ(SScenesManager::getScreenName(value), name) << value;
}

// A player's round: launch, play, the score screen, play again, the workshop and back.
TEST_F(SScenesManagerTest, WalksTheRoundOfAPlayer) {
    scenes->PushScene(SN_INTRO);
    EXPECT_EQ(stack(), (Stack{"null", "PreIntro", "Intro"}));
    EXPECT_EQ(shown(), "Intro");

    scenes->PushScene(SN_LOADING);
    // The name goes on the stack at once, while the scene on display stays the same until the load
    // is released.
    scenes->PushSceneAsync(SN_PLAYSCREEN);
    EXPECT_EQ(stack(), (Stack{"null", "PreIntro", "Intro", "Loading", "PlayScene"}));
    EXPECT_EQ(scenes->m_Count, 4);
    EXPECT_EQ(shown(), "Loading");  // the play scene loads behind the loading screen
    EXPECT_EQ(scenes->getAsyncProgress(), 0.0f);
    for (int i = 0; i < 3; ++i) world.frame(1.0f / 30);
    EXPECT_FLOAT_EQ(scenes->getAsyncProgress(), 0.9f);  // held back: it waits there
    EXPECT_EQ(shown(), "Loading");
    // Releases the load waiting at 0.9. The change of scene happens in the next frame, not inside
    // this call.
    scenes->activeScene();
    world.frame(1.0f / 30);
    EXPECT_EQ(shown(), "PlayScene");
    EXPECT_FLOAT_EQ(scenes->getAsyncProgress(), 1.0f);

    scenes->PushScene(SN_SCORE);
    EXPECT_EQ(stack(), (Stack{"null", "PreIntro", "Intro", "Loading", "PlayScene", "Score"}));
    // "Loading" is already at index 3, so the two names above it are dropped and six entries
    // become four. That also takes "PlayScene" off, which is why the next background push can
    // start a new load.
    scenes->PushScene(SN_LOADING);  // play again: back to the loading screen
    EXPECT_EQ(stack(), (Stack{"null", "PreIntro", "Intro", "Loading"}));
    EXPECT_EQ(shown(), "Loading");
    scenes->PushSceneAsync(SN_PLAYSCREEN);
    EXPECT_EQ(stack().back(), "PlayScene");

    scenes->PushScene(SN_SCORE);
    scenes->PushScene(SN_WORKSHOP);
    EXPECT_EQ(stack(), (Stack{"null", "PreIntro", "Intro", "Loading", "PlayScene", "Score", "WorkShop"}));
    scenes->PushScene(SN_INTRO);  // the workshop's back button
    EXPECT_EQ(stack(), (Stack{"null", "PreIntro", "Intro"}));
    EXPECT_EQ(shown(), "Intro");
    EXPECT_EQ(scenes->m_Count, 2);

    // An argument of 0 still drops one scene: "Intro" goes and "PreIntro" is loaded.
    scenes->PopScene(0);
    EXPECT_EQ(shown(), "PreIntro");
    EXPECT_FALSE(scenes->quitRequested());
    int quits = 0;
    scenes->onQuit.add([&] { ++quits; });
    // Dropping "PreIntro" leaves only the marker, so the manager raises onQuit instead of loading
    // a scene.
    scenes->PopScene(0);
    EXPECT_TRUE(scenes->quitRequested());
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(stack(), (Stack{"null"}));
    EXPECT_EQ(shown(), "PreIntro");  // quitting loads nothing
}

TEST_F(SScenesManagerTest, PushingTheTopDropsItAndShowsTheSceneBeneath) {
    scenes->PushScene(SN_INTRO);
    scenes->PushScene(SN_CREDITS);
    loads.clear();
    // A push of the current scene acts like a pop: "Credits" is removed and "Intro", now on top,
    // is loaded again.
    scenes->PushScene(SN_CREDITS);
    EXPECT_EQ(stack(), (Stack{"null", "PreIntro", "Intro"}));
    EXPECT_EQ(loads, (std::vector<std::string>{"Intro"}));
}

TEST_F(SScenesManagerTest, PushingADeeperSceneDropsWhatIsAboveAndPushesNothing) {
    scenes->PushScene(SN_INTRO);
    scenes->PushScene(SN_LOADING);
    scenes->PushScene(SN_PLAYSCREEN);
    scenes->PushScene(SN_SCORE);
    loads.clear();
    scenes->PushScene(SN_LOADING);
    EXPECT_EQ(stack(), (Stack{"null", "PreIntro", "Intro", "Loading"}));
    EXPECT_EQ(scenes->m_Count, 3);
    // Only the scene returned to is loaded; those dropped on the way leave no trace in the list.
    EXPECT_EQ(loads, (std::vector<std::string>{"Loading"}));
}

TEST_F(SScenesManagerTest, TheLaunchValueShowsTheMenu) {
    scenes->PushScene(SN_PREINTRO);
    EXPECT_EQ(stack(), (Stack{"null", "PreIntro", "Intro"}));
    EXPECT_EQ(shown(), "Intro");
}

TEST_F(SScenesManagerTest, PopCounts) {
    struct Case {
        int erase;
        Stack after;
        const char* shows;
    };
    const Case cases[] = {
        {0, {"null", "PreIntro", "Intro"}, "Intro"},
        {1, {"null", "PreIntro", "Intro"}, "Intro"},
        {2, {"null", "PreIntro"}, "PreIntro"},
        {-3, {"null", "PreIntro", "Intro", "Credits"}, "Credits"},  // nothing dropped: the top again
    };
    for (const Case& c : cases) {
        // The stack is set by hand so that each case starts alike. Names and count must be set
        // together, here four entries and 3.
        scenes->m_ListScene = {"null", "PreIntro", "Intro", "Credits"};
        scenes->m_Count = 3;
        loads.clear();
        // Both 0 and 1 drop one scene, 2 drops two, and a negative count drops none but loads the
        // top again.
        scenes->PopScene(c.erase);
        EXPECT_EQ(stack(), c.after) << c.erase;
        EXPECT_EQ(scenes->m_Count, static_cast<int>(c.after.size()) - 1) << c.erase;
        EXPECT_EQ(loads, (std::vector<std::string>{c.shows})) << c.erase;
        EXPECT_FALSE(scenes->quitRequested()) << c.erase;
    }
}

TEST_F(SScenesManagerTest, PoppingPastTheMarkerQuitsWithoutGoingBelowIt) {
    scenes->PushScene(SN_INTRO);
    loads.clear();
    // Ten are asked for and only two lie above the marker. Removal stops there, so the count ends
    // at 0 and the current scene reads "null".
    scenes->PopScene(10);
    EXPECT_TRUE(scenes->quitRequested());
    EXPECT_EQ(stack(), (Stack{"null"}));
    EXPECT_EQ(scenes->m_Count, 0);
    EXPECT_EQ(scenes->getCurrentScene(), "null");
    EXPECT_TRUE(loads.empty());
}

TEST_F(SScenesManagerTest, AsyncPushOfASceneOnTheStackStartsNothingAndKeepsTheEarlierLoad) {
    scenes->PushScene(SN_INTRO);
    scenes->PushScene(SN_LOADING);
    scenes->PushSceneAsync(SN_PLAYSCREEN);
    auto first = scenes->m_OperationAsync;
    // Unlike PushScene, a background push of a name already on the stack changes nothing: no
    // scenes are dropped, and the operation started earlier stays the one that progress and
    // activeScene() refer to.
    scenes->PushSceneAsync(SN_INTRO);
    scenes->PushSceneAsync(SN_PLAYSCREEN);
    EXPECT_EQ(stack(), (Stack{"null", "PreIntro", "Intro", "Loading", "PlayScene"}));
    EXPECT_EQ(scenes->m_OperationAsync, first);
    world.frame(1.0f / 30);
    EXPECT_FLOAT_EQ(scenes->getAsyncProgress(), 0.9f);
}

TEST_F(SScenesManagerTest, WithoutABackgroundLoadProgressReadsZeroAndTheErrorIsLogged) {
    engine::log::ScopedCapture log(false);
    EXPECT_EQ(scenes->getAsyncProgress(), 0.0f);
    scenes->activeScene();
    // One error comes from reading the progress and one from activeScene(); both return without
    // touching the stack.
    EXPECT_EQ(log.count(engine::log::Level::Error, "Operation Sync don't initialize"), 2u);
    EXPECT_EQ(stack(), (Stack{"null", "PreIntro"}));
}

}  // namespace
