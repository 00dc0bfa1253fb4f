/*
 * Plays rewarded videos through SAdsManager on top of the local ad kit and checks what the game
 * hears of them. A request to the manager opens a card in the kit, and its outcome comes back
 * through the manager's open, reward, close and fail callbacks. Nothing moves without world
 * frames, so a test calls start() first, then shows a video and advances it with run(). The kit is
 * reached through LocalAdSdk::of(), which lets a test change its settings or count its results
 * behind the manager. The last test covers a separate countdown label.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/input/QueueInputSource.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "services/AdsManagerPlus.h"
#include "services/LocalAdSdk.h"
#include "services/SAdsManager.h"
#include "services/VideoIntermission.h"
#include "services/videoReward.h"
#include "engine/ui/Text.h"

namespace {

class SAdsManagerTest : public ::testing::Test {
protected:
    SAdsManagerTest() {
        // The input system takes ownership of the queue; the pointer kept in keys is only for
        // pushing events and is valid as long as that source stays in place.
        auto queue = std::make_unique<engine::QueueInputSource>();
        keys = queue.get();
        engine::InputSystem::of(world).setSource(std::move(queue));
        // Two-second videos set the scale for the tests: run(1.0f) stops in the middle of one,
        // run(2.5f) goes safely past its end.
        sdk().videoSeconds = 2;
    }

    SAdsManager& start(bool consent = true) {
        auto& go = world.createObject("SAdsManager");
        SAdsManager* made = nullptr;
        // Consent and key are set in the same build step that adds the component, ahead of the
        // first frame, so the service starts with these values and not with its defaults.
        world.build([&] {
            made = &go.addComponent<SAdsManager>();
            made->Consent = consent;
            made->AppKey = "test-key";
        });
        world.frame(0.02f);  // the service starts before its first frame
        return *made;
    }
    LocalAdSdk& sdk() { return LocalAdSdk::of(); }
    void run(float seconds) {
        // Time moves in whole steps of 0.1, so a length in between is rounded up: 0.25 runs three
        // frames. Tests should leave a margin around the moment they look for.
        for (float t = 0; t < seconds; t += 0.1f) world.frame(0.1f);
    }

    engine::World world;
    engine::QueueInputSource* keys = nullptr;
    int rewards = 0, closes = 0, opens = 0;
};

TEST_F(SAdsManagerTest, StartsTheServiceWithThePrivacySettingsInOrder) {
    SAdsManager& ads = start();
    EXPECT_EQ(SAdsManager::instance(), &ads);
    EXPECT_TRUE(sdk().initialised());
    EXPECT_EQ(sdk().appKey(), "test-key");
    // The pairs are compared in order and letter for letter, including the capital in the first
    // "True", so adding, moving or respelling a setting fails here.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"do_not_sell", "True"},        {"AdMob_TFCD", "true"},         {"AdMob_TFUA", "true"},
        {"AppLovin_AgeRestrictedUser", "true"}, {"is_deviceid_optout", "true"}, {"is_child_directed", "true"}};
    EXPECT_EQ(sdk().metaData(), expected);
    EXPECT_TRUE(ads.IsVideoRewardLoaded());
    EXPECT_TRUE(ads.videoAvailable);
}

TEST_F(SAdsManagerTest, AVideoWatchedToTheEndRewardsThenCloses) {
    SAdsManager& ads = start();
    std::vector<std::string> order;
    ads.m_VideoRewardOpen.add([&] { order.push_back("open"); });
    ads.m_VideoRewardOK.add([&] { order.push_back("reward"); });
    ads.m_VideoRewardClose.add([&] { order.push_back("close"); });
    ads.ShowRewardBasedVideo();
    ASSERT_TRUE(sdk().showing());
    EXPECT_FALSE(ads.IsVideoRewardLoaded()) << "one video at a time";
    run(1.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"open"}));
    run(1.5f);
    // After 2.5 seconds in all the video is over. The reward must come before the close, so a
    // close handler can already rely on the reward having been given.
    EXPECT_EQ(order, (std::vector<std::string>{"open", "reward", "close"}));
    EXPECT_EQ(ads.placementName, LocalAdSdk::kDefaultPlacement);
    EXPECT_FALSE(sdk().showing());
    EXPECT_TRUE(ads.IsVideoRewardLoaded());
}

TEST_F(SAdsManagerTest, ASkippedVideoClosesWithoutReward) {
    SAdsManager& ads = start();
    ads.m_VideoRewardOK.add([&] { ++rewards; });
    ads.m_VideoRewardClose.add([&] { ++closes; });
    ads.ShowRewardBasedVideo();
    run(0.5f);
    engine::GameObject* card = sdk().intermission();
    ASSERT_NE(card, nullptr);
    card->sendMessage("skip");  // the skip button's click
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(closes, 1);
    // Three more seconds pass the point where the skipped video would have ended, which would
    // expose a timer left running.
    run(3);
    EXPECT_EQ(rewards, 0) << "a skipped video never pays later";

    // Escape (or B) skips too.
    ads.ShowRewardBasedVideo();
    world.frame(0.1f);
    keys->push(engine::InputEvent::keyDown(engine::KeyCode::Escape));
    world.frame(0.1f);
    keys->push(engine::InputEvent::keyUp(engine::KeyCode::Escape));
    // Both ways of skipping end in one close each and no reward, and the kit counts them alike.
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(sdk().skipped(), 2);
}

TEST_F(SAdsManagerTest, PressingOnWithEnterOrAKeepsTheVideoAndItsReward) {
    // The player asked for the video with Enter (or A, which reaches the game as Enter) and
    // goes on pressing: no confirm key may reach the card's skip button.
    SAdsManager& ads = start();
    ads.m_VideoRewardOK.add([&] { ++rewards; });
    ads.m_VideoRewardClose.add([&] { ++closes; });
    ads.ShowRewardBasedVideo();
    world.frame(0.1f);
    ASSERT_NE(sdk().intermission(), nullptr);
    // Without this check the test would also pass on a card that has no skip button to press.
    ASSERT_NE(sdk().intermission()->transform().find("Card/Skip"), nullptr) << "the card's layout loads";
    for (engine::KeyCode key : {engine::KeyCode::Return, engine::KeyCode::Return, engine::KeyCode::Space,
                                engine::KeyCode::KeypadEnter, engine::KeyCode::Return}) {
        keys->push(engine::InputEvent::keyDown(key));
        world.frame(0.05f);
        keys->push(engine::InputEvent::keyUp(key));
        world.frame(0.05f);
        // Five presses of 0.1 seconds plus the first frame make 0.6 seconds of a two-second video,
        // so a close in here could only come from a skip.
        EXPECT_EQ(closes, 0);
    }
    run(2.5f);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(sdk().skipped(), 0);
}

TEST_F(SAdsManagerTest, NoVideoWithoutConsentOrWhenTurnedOff) {
    {
        SAdsManager& ads = start(false);
        ads.m_VideoRewardOpen.add([&] { ++opens; });
        EXPECT_FALSE(ads.IsVideoRewardLoaded());
        ads.ShowRewardBasedVideo();
        EXPECT_FALSE(sdk().showing());
        EXPECT_EQ(opens, 0);
    }
    // Consent given later takes effect on the running service: the same manager reports a video
    // without being started again.
    sdk().setConsent(true);
    EXPECT_TRUE(SAdsManager::instance()->IsVideoRewardLoaded());
    sdk().setVideosEnabled(false);  // --no-video
    EXPECT_FALSE(SAdsManager::instance()->IsVideoRewardLoaded());
    EXPECT_FALSE(SAdsManager::instance()->videoAvailable);
}

TEST_F(SAdsManagerTest, AFailedShowIsLoggedAndChangesNothing) {
    SAdsManager& ads = start();
    int failed = 0;
    ads.m_VideoRewardFailShow.add([&] { ++failed; });
    sdk().setVideosEnabled(false);
    engine::log::ScopedCapture capture(false);
    // Videos are off, so the manager's own check would stop the request. Going to the kit directly
    // is what makes a show fail and reach the fail callback.
    sdk().showRewardedVideo();  // asked for directly, past the availability check
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(capture.count(engine::log::Level::Error, "VIDEOREWARD ERROR videos are turned off"), 1u);
    EXPECT_FALSE(sdk().showing());
}

TEST_F(SAdsManagerTest, OnlyTheIPhoneStopsTheGameDuringAVideo) {
    for (auto platform : {engine::RuntimePlatform::Desktop, engine::RuntimePlatform::IPhone}) {
        world.service<engine::Device>().setPlatform(platform);
        // The first round starts the manager and the second reuses it; only the platform and the
        // AdsManagerPlus object are new in each round.
        SAdsManager& ads = SAdsManager::instance() ? *SAdsManager::instance() : start();
        auto& plus = world.createObject("AdsManagerPlus").addComponent<AdsManagerPlus>();
        engine::Time::setTimeScale(1);
        ads.ShowRewardBasedVideo();
        EXPECT_EQ(engine::Time::timeScale(), platform == engine::RuntimePlatform::IPhone ? 0.0f : 1.0f);
        // On the iPhone the time scale is 0 while these frames run, so the video must end by
        // unscaled time or the game would stay stopped.
        run(2.5f);
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        world.destroy(plus.gameObject());
        world.frame(0.1f);
    }
}

TEST_F(SAdsManagerTest, AHandlerThatRemovesItselfRunsForOneVideoOnly) {
    SAdsManager& ads = start();
    engine::CallbackList<>::Id id = 0;
    // The handler needs its own id, which add() returns only afterwards, so id is declared first
    // and captured by reference. Removing a handler while the list is being run must be allowed;
    // the second video is still rewarded in the kit but no longer counted here.
    id = ads.m_VideoRewardOK.add([&] {
        ++rewards;
        ads.m_VideoRewardOK.remove(id);
    });
    for (int video = 0; video < 2; ++video) {
        ads.ShowRewardBasedVideo();
        run(2.5f);
    }
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(sdk().rewarded(), 2);
}

TEST_F(SAdsManagerTest, TheCountdownLabelEndsOnZero) {
    auto& go = world.createObject("Countdown");
    auto& label = go.addComponent<engine::Text>();
    auto& countdown = go.addComponent<videoReward>();
    countdown.timer = label;
    engine::log::ScopedCapture capture(false);
    world.frame(0.1f);
    EXPECT_EQ(label.text(), "10");
    std::vector<std::string> shown = {label.text()};
    // Fifteen seconds for a count of ten: the surplus shows that the label stays on 0 and that the
    // end is logged once, not in each later frame.
    for (int i = 0; i < 150; ++i) {
        world.frame(0.1f);
        // Only changes are recorded, so a number skipped, repeated after another or below zero
        // would show up in the list.
        if (label.text() != shown.back()) shown.push_back(label.text());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}));
    EXPECT_EQ(capture.count(engine::log::Level::Info, "SALIR"), 1u);
}

}  // namespace
