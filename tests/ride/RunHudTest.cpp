// The run's display: the metres it shows are the ones the distance quests count, the total it
// is given is banked and saved, a quest finished in the run is announced once, and the mud
// hand blinks on real time.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/TweenSystem.h"
#include "engine/platform/Storage.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "progress/Achieve.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/SSaveLoad.h"
#include "ride/UIGameVariables.h"
#include "ride/UIQuestInGame.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

// Drives the run's display in a small hand-built scene and checks what it shows, counts, saves and
// animates. SetUp points the world's storage at a temporary folder, defines a probe counter for
// distance and wires the text, image, banner and button objects into UIGameVariables. The tests
// mostly run one frame first, because the display sets up its quest checks then, and afterwards
// call its methods and advance time in steps of a sixtieth of a second. The save object and the
// achievements are shared with the display, so tests change them directly to set up a case and
// read them for the result.
constexpr float kFrame = 1.0f / 60;

class RunHud : public ::testing::Test {
protected:
    // Declared before the world and so destroyed after it: the storage folder outlives whatever
    // the world still holds.
    TempFolder data;
    engine::World world;
    UIGameVariables* hud = nullptr;
    engine::Text* meters = nullptr;
    engine::Text* nuts = nullptr;
    engine::Image* hand = nullptr;
    UIQuestInGame* banner = nullptr;
    engine::Text* bannerText = nullptr;
    engine::Button* nutButton = nullptr;
    engine::Button* videoButton = nullptr;
    SGamePackageSaveNew* save = nullptr;

    void SetUp() override {
        world.storage().setFolder(data.path());
        save = SGamePackageSaveNew::GetInstance();
        // A probe that counts every metre, whatever the quests are.
        Achieve::GetInstance()->defineAchievement("Probe", "", {});
        // The threshold of a billion is far beyond the metres used here, so the probe goes on
        // counting and is not completed by a test.
        Achieve::GetInstance()->defineCounter("Probe", "distance", 0, Counter::ACTIVE_IF_GREATER_THAN, 1e9f);
        auto& go = world.createObject("HUD_Game");
        meters = &world.createObject("Meters", &go.transform()).addComponent<engine::Text>();
        nuts = &world.createObject("Nuts", &go.transform()).addComponent<engine::Text>();
        hand = &world.createObject("Hand", &go.transform()).addComponent<engine::Image>();
        auto& b = world.createObject("QuestBanner", &go.transform());
        b.addComponent<engine::RectTransform>().sizeDelta = {800, 100};
        banner = &b.addComponent<UIQuestInGame>();
        bannerText = &world.createObject("Description", &b.transform()).addComponent<engine::Text>();
        nutButton = &world.createObject("Continue").addComponent<engine::Button>();
        videoButton = &world.createObject("Video").addComponent<engine::Button>();
        hud = &go.addComponent<UIGameVariables>();
        // The fields are filled in before the first frame, so the display finds its objects when
        // it starts.
        hud->HUDPoints.Meters = meters;
        hud->HUDPoints.Nuts = nuts;
        hud->handImage = hand;
        hud->InGameQuest.Popup = banner;
        hud->InGameQuest.Description = bannerText;
        hud->nutButton = nutButton;
        hud->videoButton = videoButton;
    }
    // Relies on SetUp having defined both the achievement and its counter; neither lookup is
    // checked before it is dereferenced.
    float probe() const { return Achieve::GetInstance()->findAchievement("Probe")->counters.find("distance")->second.value; }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) world.frame(kFrame);
    }
    // Adding a half rounds to the nearest whole frame, so 2.1 seconds become 126 frames and not
    // 125 through float error.
    void runSeconds(float s) { run(static_cast<int>(s / kFrame + 0.5f)); }
    // The achievement of the quest in slot 0 finished, as the run would finish it.
    void finishSlot0() {
        Achievement* quest = Achieve::GetInstance()->findAchievement(UIGameVariables::questAchievement(0));
        ASSERT_NE(quest, nullptr);
        // Each counter is put exactly at its own target, so the check that follows finds the whole
        // achievement fulfilled whatever the quest asks for.
        for (auto& [name, counter] : quest->counters) quest->setCounterValue(name, counter.activeValue);
        ASSERT_TRUE(Achieve::GetInstance()->checkAchievement(UIGameVariables::questAchievement(0)));
    }
};

}  // namespace

TEST_F(RunHud, TheMetresShownAreTheMetresCounted) {
    run(1);
    struct Step {
        int set;
        int shown;
        float counted;
    };
    // A negative value shows 0 and counts as 0; every change counts by the difference.
    for (const Step s : {Step{100, 100, 100}, Step{250, 250, 250}, Step{-20, 0, 0}, Step{30, 30, 30}}) {
        // The counter moves by the change in the shown value: 0 to 100 adds 100, 100 to 250 adds
        // 150, then -20 is shown as 0 and takes the 250 off again, and 30 adds 30.
        hud->setMeters(s.set);
        EXPECT_EQ(meters->text(), std::to_string(s.shown)) << s.set;
        EXPECT_EQ(hud->getMeters(), s.shown) << s.set;
        EXPECT_FLOAT_EQ(probe(), s.counted) << s.set;
    }
}

TEST_F(RunHud, MetresCarriedOverAContinueAreShownButNotCountedAgain) {
    run(1);
    hud->carryMeters(1234);
    EXPECT_EQ(hud->getMeters(), 1234);
    EXPECT_FLOAT_EQ(probe(), 0);
    // The carried 1234 is the base for the next difference, so only 1300 - 1234 = 66 metres reach
    // the counter.
    hud->setMeters(1300);
    EXPECT_FLOAT_EQ(probe(), 66);
}

TEST_F(RunHud, TheTotalIsBankedAndSaved) {
    run(1);
    save->player_nuts = 10;
    hud->setTotal(64);
    // The first total takes the bank from 10 to 74; the negative one is held at 0, so it neither
    // draws on the bank nor shows.
    hud->setTotal(-5);
    EXPECT_EQ(save->player_nuts, 74) << "a negative total banks nothing";
    EXPECT_EQ(hud->getTotal(), 0);
    // A second world over the same folder, so the 74 read after the load comes from what setTotal
    // wrote there.
    engine::World later;
    later.storage().setFolder(data.path());
    SSaveLoad::load();
    EXPECT_EQ(SGamePackageSaveNew::GetInstance()->player_nuts, 74) << "on disk at once";
}

TEST_F(RunHud, AQuestFinishedInTheRunIsAnnouncedOnceWithinTwoSeconds) {
    run(1);
    EXPECT_TRUE(hud->isInvoking("CheckInGameQuest0"));
    runSeconds(1);
    finishSlot0();
    // The tenth of a second beyond two leaves a little room for the frame on which the repeating
    // check falls.
    runSeconds(2.1f);
    EXPECT_FALSE(bannerText->text().empty()) << "the banner names the quest";
    EXPECT_FALSE(hud->isInvoking("CheckInGameQuest0")) << "and is not shown again in this scene";
    EXPECT_NEAR(banner->questElement->anchoredPosition.y, 20, 1e-3f) << "slid in";
    runSeconds(3);
    EXPECT_NEAR(banner->questElement->anchoredPosition.y, -100, 1e-3f) << "and out again";
}

TEST_F(RunHud, AQuestAlreadyFinishedWhenTheSceneStartsGetsNoBanner) {
    // Finished before the first frame, so the display starts no check for slot 0, while slot 1
    // still gets its own.
    finishSlot0();
    run(1);
    EXPECT_FALSE(hud->isInvoking("CheckInGameQuest0"));
    EXPECT_TRUE(hud->isInvoking("CheckInGameQuest1"));
    runSeconds(4);
    EXPECT_TRUE(bannerText->text().empty());
}

TEST_F(RunHud, TheHandBlinksOnRealTimeAndStopsWhenHidden) {
    run(1);
    EXPECT_FALSE(hand->gameObject().activeSelf());
    hud->handTap(true);
    engine::Time::setTimeScale(0);  // a hint card freezes the game
    // Alpha is sampled after three frames and again four frames later. With the time scale at 0, a
    // blink driven by game time would give the same value twice.
    run(3);
    const float a = hand->alpha();
    run(4);
    EXPECT_NE(hand->alpha(), a) << "blinking while the game is frozen";
    hud->handTap(true);
    EXPECT_EQ(engine::tweens().count(hand->gameObject()), 1) << "shown twice, one blink";
    hud->handTap(false);
    EXPECT_FALSE(hand->gameObject().activeSelf());
    EXPECT_EQ(engine::tweens().count(hand->gameObject()), 0);
}

TEST_F(RunHud, TheContinueNeedsThreeHundredNutsAndTheVideoStaysHidden) {
    run(1);
    // 299 and 300 lie on either side of the price, which is itself enough. The bank is changed
    // between calls, so SetupRewardPopup has to read it afresh each time.
    for (const auto& [bank, usable] : {std::pair{299, false}, {300, true}, {5000, true}}) {
        save->player_nuts = bank;
        hud->SetupRewardPopup();
        EXPECT_EQ(nutButton->interactable(), usable) << bank;
        EXPECT_FALSE(videoButton->gameObject().activeSelf());
    }
}
