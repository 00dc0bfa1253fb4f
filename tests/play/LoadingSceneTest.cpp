// The loading screen between the menu and the ride: a tip, the per-run reset, and the ride
// let in once it is loaded.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Storage.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "progress/Achieve.h"
#include "progress/Translation.h"
#include "progress/permanentVariables.h"
#include "scenes/SceneRegistry.h"
#include "screens/UILoading.h"
#include "services/SScenesManager.h"
#include "services/SSoundManager.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

// Drives the loading screen in a real world with all game scenes registered, one fixed sixtieth of
// a second at a time, so every result depends on the seed and the number of frames alone. The
// tests look at the tip drawn for a seed, the per-run values set back when the scene starts, and
// the handover to the ride. In that handover changeScene first starts a background load, which
// stays barred from activation until a later call finds it ready. The switch itself then happens
// in the following frame.
constexpr float kFrame = 1.0f / 60;
using Stack = std::vector<std::string>;

// A world that reached the loading screen from the menu.
struct LoadingWorld {
    // Declared before the world so that it is destroyed after it: the save folder outlives
    // everything that may write to it.
    TempFolder data;
    engine::World world;
    explicit LoadingWorld(std::uint64_t seed = 0) {
        // Seed and folder are set before any scene is pushed, so the loading screen's draw and the
        // save data both come from this test.
        world.setSeed(seed);
        world.storage().setFolder(data.path());
        registerGameScenes(world);
        SScenesManager* scenes = SScenesManager::GetInstance();
        scenes->PushScene(SN_INTRO);
        scenes->PushScene(SN_LOADING);
    }
    UILoading* screen() { return world.findObjectOfType<UILoading>(); }
};

}  // namespace

TEST(LoadingScreen, ShowsOneOfTheTenTipsInThePlayersLanguage) {
    engine::log::ScopedCapture log(false);
    std::set<int> seen;
    // Sixty fixed seeds for ten tips leave room for repeats, and since the seeds never change the
    // outcome is the same on every run.
    for (std::uint64_t seed = 0; seed < 60; ++seed) {
        LoadingWorld w(seed);
        w.world.frame(kFrame);
        UILoading* screen = w.screen();
        ASSERT_NE(screen, nullptr);
        const int tip = screen->tipIndex();
        ASSERT_GE(tip, 0);
        ASSERT_LT(tip, 10);
        seen.insert(tip);
        ASSERT_TRUE(screen->tipText);
        const std::string shown = screen->tipText->text();
        EXPECT_EQ(shown, Translation::GetInstance()->getString(UILoading::tips[static_cast<size_t>(tip)]));
        // Needed beside the comparison above: if the lookup handed back its own key, both sides
        // there would still agree.
        EXPECT_EQ(shown.find("User"), std::string::npos) << "a text, not its key: " << shown;
    }
    EXPECT_EQ(seen.size(), 10u) << "every tip comes up";
    EXPECT_EQ(std::string(UILoading::tips.front()), "User29");
    EXPECT_EQ(std::string(UILoading::tips.back()), "User38");
}

TEST(LoadingScreen, StartsTheRunFromNothing) {
    engine::log::ScopedCapture log(false);
    TempFolder data;
    engine::World world;
    world.storage().setFolder(data.path());
    registerGameScenes(world);
    Achieve::GetInstance()->defineState("jumping");
    Achieve::GetInstance()->activeState("jumping");
    permanentVariables* cross = permanentVariables::GetInstance();
    // Values a finished ride could leave behind; each differs from its reset value, so the checks
    // below can tell a reset from a default.
    cross->setDistance(900);
    cross->setNuts(40);
    cross->setCurrentScreenGameplay(true);
    SScenesManager::GetInstance()->PushScene(SN_LOADING);
    world.frame(kFrame);
    EXPECT_FALSE(Achieve::GetInstance()->isActiveState("jumping"));
    EXPECT_EQ(cross->getDistance(), 0);
    EXPECT_EQ(cross->getNuts(), 0);
    EXPECT_FALSE(cross->isCurrentScreenGameplay());
}

TEST(LoadingScreen, LetsTheRideInOnlyOnceItIsReady) {
    engine::log::ScopedCapture log(false);
    LoadingWorld w;
    SScenesManager* scenes = SScenesManager::GetInstance();
    // The first frame starts the screen and its background load; nothing is ready yet.
    UILoading* screen = w.screen();
    ASSERT_NE(screen, nullptr);
    // Called before the first frame, this asks for the ride while nothing has loaded. PlayScene
    // joins the stack at once, though Loading stays the active scene.
    screen->changeScene();
    w.world.frame(kFrame);
    EXPECT_EQ(scenes->m_ListScene, (Stack{"null", "PreIntro", "Intro", "Loading", "PlayScene"}));
    ASSERT_TRUE(scenes->m_OperationAsync);
    EXPECT_FALSE(scenes->m_OperationAsync->allowSceneActivation);
    screen->changeScene();
    EXPECT_FALSE(scenes->m_OperationAsync->allowSceneActivation) << "read before the load was ready";

    w.world.frame(kFrame);
    // With activation withheld, progress stands at 0.9 rather than 1, and that is the state in
    // which changeScene lets the ride in.
    EXPECT_FLOAT_EQ(screen->p, 0.9f);
    SSoundManager* sound = SSoundManager::GetInstance();
    // Started by hand so that its stopping below can be seen.
    sound->m_SourceMenu->play();
    screen->changeScene();
    EXPECT_TRUE(scenes->m_OperationAsync->allowSceneActivation);
    EXPECT_FALSE(sound->m_SourceMenu->isPlaying()) << "the music stops for the ride";
    // Allowing activation only gives permission; the active scene changes during the next frame.
    EXPECT_EQ(w.world.activeScene().name(), "Loading");
    w.world.frame(kFrame);
    EXPECT_EQ(w.world.activeScene().name(), "PlayScene");
}

// Its wheel's first turn asks; the tip stays up for that long at least.
TEST(LoadingScreen, ItsAnimationLetsTheRideInAfterOneTurn) {
    engine::log::ScopedCapture log(false);
    LoadingWorld w;
    int frames = 0;
    // The cap of 300 frames, five seconds, ends the loop if the ride is never let in; the scene
    // check below then fails.
    while (w.world.activeScene().name() == "Loading" && frames < 300) {
        w.world.frame(kFrame);
        ++frames;
    }
    EXPECT_EQ(w.world.activeScene().name(), "PlayScene");
    // At 60 frames a second, 45 to 52 frames is 0.75 to about 0.87 seconds.
    EXPECT_GE(frames, 45);
    EXPECT_LE(frames, 52);
}
