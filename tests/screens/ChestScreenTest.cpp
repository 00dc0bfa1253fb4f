// The chest screen worked as a player works it: keys start chests, the wall clock runs them,
// videos and nuts shorten them, a ready chest deals its cards.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "engine/core/DateTimeText.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "progress/ChestDataTimer.h"
#include "progress/SSaveLoad.h"
#include "screens/UIChestCtrl.h"
#include "screens/UIDailyChestCtrl.h"
#include "services/LocalAdSdk.h"
#include "tests/screens/ScreenFixture.h"

namespace {

using engine::TimeSpan;

// These are plain functions of a time span, tested without a world or a save record. The text and
// the price both count whole minutes, with one minute as the least.
TEST(ChestTimer, TextsPricesAndClockFaces) {
    struct Case {
        std::int64_t seconds;
        const char* text;
        int price;  // at 10 nuts a minute
    };
    const Case cases[] = {
        {3 * 3600, "3h 00m", 1800},
        {45 * 60, "45m", 450},
        {60, "01m", 10},
        {20, "01m", 10},  // less than a minute still costs one
        {89 * 60, "1h 29m", 890},
        {2 * 60 + 30, "02m", 20},
        {24 * 3600, "24h 00m", 14400},   // a whole day is not "01m"
        {25 * 3600 + 7 * 60, "25h 07m", 15070},
    };
    // 150 s holds two whole minutes, so it reads "02m" and costs 20 nuts, not 25 or 30. 20 s holds
    // none and is raised to one minute, which costs 10.
    for (const Case& c : cases) {
        EXPECT_EQ(chest_timer::text(TimeSpan::fromSeconds(c.seconds)), c.text) << c.seconds;
        EXPECT_EQ(chest_timer::nutsPrice(TimeSpan::fromSeconds(c.seconds), 10), c.price) << c.seconds;
    }
    // Six faces for a 4-hour wait: three for the first three quarters, three for the last.
    const std::pair<double, int> faces[] = {{4, 0}, {3, 0}, {2.9, 1}, {2, 1}, {1.9, 2}, {1, 2},
                                            {0.9, 3}, {0.6, 4}, {0.2, 5}, {0, 5}};
    // With 4 hours and 6 faces, each of the first three faces lasts one hour and each of the last
    // three 20 minutes. A boundary belongs to the earlier face: 3 hours left is still face 0 and
    // 2.9 is face 1. At 0.6 hours, 24 minutes of the last hour have gone, which is face 4. Zero
    // time left stays on face 5, the last valid index.
    for (auto [hoursLeft, face] : faces)
        EXPECT_EQ(chest_timer::clockFace(TimeSpan::fromHours(hoursLeft), 4, 6), face) << hoursLeft;
    EXPECT_EQ(chest_timer::clockFace(TimeSpan::fromHours(0.1), 4, 0), 0) << "no faces";
}

// Each test starts in the open chest market. The expected values below rest on the fixture's
// starting state: five keys in the record and a wall clock at 10:00.
class ChestScreenTest : public screentest::ScreenFixture {
protected:
    void SetUp() override { open("ChestMarket"); }
    // Looked up anew at each call, because some tests open the scene a second time. The result is
    // dereferenced without a check, so the scene has to be open.
    UIChestCtrl& chests() { return *world.findObjectOfType<UIChestCtrl>(); }
    UIDailyChestCtrl& daily() { return *world.findObjectOfType<UIDailyChestCtrl>(); }
    static std::string box(int i) { return "ChestMarket/List/Content/Box" + std::to_string(i); }
    // Goes below zero once the ready time has passed.
    TimeSpan left() { return chests().readyTime() - SGamePackageSaveNew::now(); }
    // Takes every card the viewer deals, waiting for each to turn over.
    int takeCards() {
        int taken = 0;
        // The limit of 20 rounds ends the loop when the viewer never closes, so such a failure
        // shows up as a wrong count instead of a hang. The 2.5 s let a card turn over before it is
        // pressed, and only accepted presses are counted.
        for (int guard = 0; guard < 20 && shown("ChestMarket/CardViewer"); ++guard) {
            run(2.5f);
            if (press("ChestMarket/CardViewer/Card")) ++taken;
        }
        return taken;
    }
};

TEST_F(ChestScreenTest, AThreeHourChestRunsOnTheWallClock) {
    ASSERT_NE(world.findObjectOfType<UIChestCtrl>(), nullptr);
    EXPECT_EQ(textOf(box(1) + "/TimeObject/Timer"), "3h");
    // Before this press the label shows the chest's own length, "3h"; after it, the time left, "3h
    // 00m". One key is spent, from 5 to 4.
    ASSERT_TRUE(press(box(1) + "/KeyButton"));
    EXPECT_EQ(save().keys, 4);
    EXPECT_EQ(save().openingChestIndex, 1);
    EXPECT_EQ(textOf(box(1) + "/TimeObject/Timer"), "3h 00m");
    EXPECT_FALSE(shown(box(1) + "/KeyButton"));
    EXPECT_TRUE(shown(box(1) + "/OpenButton"));

    wait(TimeSpan::fromMinutes(2 * 60 + 15));  // 12:15
    EXPECT_EQ(textOf(box(1) + "/TimeObject/Timer"), "45m");
    wait(TimeSpan::fromMinutes(44));  // 12:59
    EXPECT_EQ(textOf(box(1) + "/TimeObject/Timer"), "01m");
    EXPECT_FALSE(chests().waitingOpen);
    // The chest turns ready when the time left is exactly zero, not a tick later. The check one
    // minute earlier, at 2 h 59 min, pins the other side of that boundary.
    wait(TimeSpan::fromMinutes(1));  // 13:00
    EXPECT_TRUE(chests().waitingOpen);
    EXPECT_TRUE(shown(box(1) + "/Particles/ReadyHint"));
    EXPECT_FALSE(shown(box(1) + "/TimeObject"));
}

TEST_F(ChestScreenTest, ARunningChestSurvivesLeavingAndAnotherWaitsForIt) {
    ASSERT_TRUE(press(box(0) + "/KeyButton"));
    // The press itself is accepted, since the button stays active, but the running chest keeps its
    // place and no second key is spent.
    ASSERT_TRUE(press(box(2) + "/KeyButton"));  // one chest at a time: the veil says so
    EXPECT_EQ(save().openingChestIndex, 0);
    EXPECT_EQ(save().keys, 4);
    EXPECT_TRUE(shown(box(2) + "/Shadow/ShadowText"));
    run(3.5f);
    EXPECT_FALSE(shown(box(2) + "/Shadow")) << "the veil fades";

    // The ready time is in the saved record: a later launch still has it.
    const std::string ready = save().openingChestStartDateTime;
    // The ready time was copied into its own string first, because this throws away the record in
    // memory. What load brings back can then only come from the file.
    SGamePackageSaveNew::dropCurrent();
    SSaveLoad::load();
    EXPECT_EQ(save().openingChestIndex, 0);
    EXPECT_EQ(save().openingChestStartDateTime, ready);
    open("ChestMarket");
    // Still the full hour: running frames for 3.5 s moves the scene but not the wall clock, which
    // goes forward only through wait.
    EXPECT_EQ(textOf(box(0) + "/TimeObject/Timer"), "1h 00m");
}

TEST_F(ChestScreenTest, EachVideoTakesOffThirtyMinutesOnce) {
    ASSERT_TRUE(press(box(2) + "/KeyButton"));  // 6 h
    // Kept as the fixed point for the rest of the test; each reward moves the chest's ready time
    // earlier, and the distance from here adds up.
    const engine::DateTime start = chests().readyTime();
    ASSERT_TRUE(press(box(2) + "/OpenButton/VideoButton"));
    ASSERT_TRUE(LocalAdSdk::of().showing());
    // Six seconds outlast the video, so its reward has been paid by the next check. Listening has
    // to end with that reward, or the next video shown for another purpose would shorten the chest
    // as well.
    run(6);
    EXPECT_EQ((start - chests().readyTime()).totalMinutes(), 30);
    EXPECT_FALSE(chests().listeningForVideo());
    ASSERT_TRUE(press(box(2) + "/OpenButton/VideoButton"));
    run(6);
    EXPECT_EQ((start - chests().readyTime()).totalMinutes(), 60);

    // A video skipped takes nothing off, and a video shown for someone else neither.
    ASSERT_TRUE(press(box(2) + "/OpenButton/VideoButton"));
    run(1);
    ASSERT_TRUE(press("VideoIntermission/Card/Skip"));
    run(0.5f);
    // Started directly on the ad service, with no chest button pressed, so it plays to its end
    // with nobody in the chest screen waiting for it. The total stays at the 60 minutes of the
    // first two videos.
    LocalAdSdk::of().showRewardedVideo();
    run(6);
    EXPECT_EQ((start - chests().readyTime()).totalMinutes(), 60);
    // Replaces the record with the one in the file, so the time compared below was written when
    // the rewards were paid.
    SSaveLoad::load();
    EXPECT_EQ(SGamePackageSaveNew::readDateTime(save().openingChestStartDateTime), chests().readyTime())
        << "saved with each reward";
}

TEST_F(ChestScreenTest, WithoutVideosTheVideoButtonCannotBePressed) {
    LocalAdSdk::of().setVideosEnabled(false);
    ASSERT_TRUE(press(box(0) + "/KeyButton"));
    // The button's state is brought up to date in the frame update, so a few frames must pass
    // before it can be read.
    run(0.2f);
    auto* video = find(box(0) + "/OpenButton/VideoButton")->getComponent<engine::Button>();
    EXPECT_FALSE(video->isInteractable());
    // The result is left unchecked on purpose; what matters is that no video starts.
    press(box(0) + "/OpenButton/VideoButton");
    EXPECT_FALSE(LocalAdSdk::of().showing());
}

TEST_F(ChestScreenTest, OpeningAtOnceCostsTenNutsPerMinuteLeft) {
    ASSERT_TRUE(press(box(1) + "/KeyButton"));
    // 180 minutes less 91 leaves 89, and at 10 nuts a minute that makes 890. The test then tries
    // 889 nuts, one too few, and exactly 890.
    wait(TimeSpan::fromMinutes(91));  // 89 minutes left
    EXPECT_EQ(textOf(box(1) + "/OpenButton/NutsButton/Text"), "890");
    save().player_nuts = 889;
    // The nuts were changed in the record behind the screen's back, so frames have to run before
    // the button follows.
    run(0.1f);
    EXPECT_FALSE(find(box(1) + "/OpenButton/NutsButton")->getComponent<engine::Button>()->isInteractable());
    press(box(1) + "/OpenButton/NutsButton");
    EXPECT_EQ(save().player_nuts, 889);
    EXPECT_FALSE(chests().waitingOpen);

    save().player_nuts = 890;
    run(0.1f);
    ASSERT_TRUE(press(box(1) + "/OpenButton/NutsButton"));
    EXPECT_EQ(save().player_nuts, 0);
    EXPECT_TRUE(chests().waitingOpen);
}

TEST_F(ChestScreenTest, TwentySecondsLeftCostTen) {
    ASSERT_TRUE(press(box(0) + "/KeyButton"));
    // 3580 s of the hour have gone and 20 s remain, which are charged as one full minute.
    wait(TimeSpan::fromSeconds(3600 - 20));
    EXPECT_EQ(textOf(box(0) + "/OpenButton/NutsButton/Text"), "10");
    save().player_nuts = 15;  // the button follows the nuts at once
    run(0.1f);
    ASSERT_TRUE(press(box(0) + "/OpenButton/NutsButton"));
    EXPECT_EQ(save().player_nuts, 5);
}

TEST_F(ChestScreenTest, AClockSetBackNeverMakesTheWaitLongerThanTheChestsOwn) {
    ASSERT_TRUE(press(box(0) + "/KeyButton"));  // 1 h, ready at 11:00
    // Against a ready time of 11:00 the wait would now be 6 hours. It is cut to the chest's own
    // hour by moving the ready time to 06:00, and the record is corrected along with the screen.
    wait(TimeSpan::fromHours(-5));               // the clock now reads 05:00
    EXPECT_EQ(left().totalMinutes(), 60);
    EXPECT_EQ(textOf(box(0) + "/TimeObject/Timer"), "1h 00m");
    EXPECT_EQ(SGamePackageSaveNew::readDateTime(save().openingChestStartDateTime), SGamePackageSaveNew::now().addHours(1));
}

TEST_F(ChestScreenTest, AReadyChestDealsItsCardsAndGoesBackToIdle) {
    ASSERT_TRUE(press(box(1) + "/KeyButton"));
    wait(TimeSpan::fromHours(3));
    ASSERT_TRUE(chests().waitingOpen);
    const int nuts = save().player_nuts;
    // A card pays either nuts or cart pieces, depending on the deal. Adding both kinds together
    // makes the check independent of chance.
    int pieces = 0;
    for (int p : save().piecesOfCar) pieces += p;
    ASSERT_TRUE(press(box(1) + "/ChestImage"));
    EXPECT_TRUE(shown(box(1) + "/Explosion"));
    // The opening effect has to finish before the card viewer appears.
    run(3.2f);
    ASSERT_TRUE(shown("ChestMarket/CardViewer"));
    key(engine::KeyCode::Escape);
    EXPECT_TRUE(shown("ChestMarket")) << "no leaving while the cards are being taken";
    EXPECT_EQ(takeCards(), 3);
    int piecesAfter = 0;
    for (int p : save().piecesOfCar) piecesAfter += p;
    EXPECT_GT(save().player_nuts + piecesAfter, nuts + pieces) << "the cards paid something";
    EXPECT_EQ(save().openingChestIndex, -1);
    EXPECT_TRUE(shown(box(1) + "/KeyButton"));
    EXPECT_EQ(textOf(box(1) + "/TimeObject/Timer"), "3h");
    EXPECT_EQ(save().openingChestStartDateTime, SGamePackageSaveNew::nowText());
}

TEST_F(ChestScreenTest, TheArrowsStayOnTheDealtCard) {
    // The daily chest is used because it deals a single card, so taking that card also closes the
    // viewer. A new record's first daily card pays 10 nuts.
    ASSERT_TRUE(press("ChestMarket/Daily"));
    run(3.2f);
    ASSERT_TRUE(shown("ChestMarket/CardViewer"));
    // Time for the card to turn over, so that Enter can take it further down.
    run(2.5f);
    for (engine::KeyCode k : {engine::KeyCode::RightArrow, engine::KeyCode::DownArrow, engine::KeyCode::LeftArrow,
                              engine::KeyCode::UpArrow, engine::KeyCode::RightArrow}) {
        key(k);
        engine::GameObject* focused = engine::EventSystem::current()->selected();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->name(), "Card") << "an arrow took the focus behind the card";
    }
    const int before = save().player_nuts;
    key(engine::KeyCode::Return);
    EXPECT_EQ(save().player_nuts - before, 10) << "Enter takes the card";
    EXPECT_FALSE(shown("ChestMarket/CardViewer"));
    key(engine::KeyCode::RightArrow);
    engine::GameObject* focused = engine::EventSystem::current()->selected();
    ASSERT_NE(focused, nullptr);
    EXPECT_NE(focused->name(), "Card") << "after the last card the arrows reach the chests again";
}

TEST_F(ChestScreenTest, CardsFollowTheirOddsAndCaps) {
    UIChestCtrl& c = chests();
    CardManager& viewer = *c.cardMng.get();
    // Setting the index by hand is enough for SetupCards to deal for that chest; no key, waiting
    // or opening is involved.
    save().openingChestIndex = 4;  // six cards: always a nut card, never the last
    std::map<int, int> nutAt;
    for (int i = 0; i < 300; ++i) {
        c.SetupCards();
        int nutCards = 0;
        // An itemIndex of -1 marks a nut card; other cards carry the index of the cart their
        // pieces belong to.
        for (std::size_t k = 0; k < viewer.cardsData.size(); ++k)
            if (viewer.cardsData[k].itemIndex == -1) {
                ++nutCards;
                ++nutAt[static_cast<int>(k)];
            }
        ASSERT_EQ(nutCards, 1);
    }
    EXPECT_EQ(nutAt.count(5), 0u);
    // Over 300 deals each of the five places should come up about 60 times if they are equally
    // likely, so a place that is missing altogether is not bad luck.
    EXPECT_EQ(nutAt.size(), 5u) << "any of the first five";

    save().openingChestIndex = 0;  // two cards: a nut card four times in ten
    int withNuts = 0;
    constexpr int kDeals = 2000;
    for (int i = 0; i < kDeals; ++i) {
        c.SetupCards();
        // With two cards and the rule that the last is never a nut card, the first is the only
        // place to look.
        if (viewer.cardsData[0].itemIndex == -1) ++withNuts;
        EXPECT_NE(viewer.cardsData[1].itemIndex, -1);
    }
    // The expected count is 800 and the tolerance 80. For independent deals the standard deviation
    // is about 22, so a chance failure is rare but not impossible.
    EXPECT_NEAR(withNuts, kDeals * 0.4, kDeals * 0.04);

    // A complete cart pays 50 nuts a piece; pieces stop at what the cart needs.
    save().piecesOfCar.fill(0);
    save().piecesOfCar[0] = 10;  // the wood cart needs 10
    for (int i = 0; i < 200; ++i) {
        c.SetupCards();
        for (const auto& card : viewer.cardsData)
            if (card.Face == "ui/cards/card_wood") {
                EXPECT_TRUE(card.ToNuts);
                EXPECT_EQ(card.pieces % 50, 0);
            }
    }
    // A hand written out in place of a random deal, so the tapped card is known: 4 pieces for cart
    // 0. From 8 pieces that would make 12, and the count stops at the 10 the cart needs.
    viewer.cardsData = {{"ui/cards/card_wood", 0, 4, false, ""}, {"ui/cards/card_nuts", -1, 50, false, ""}};
    save().piecesOfCar[0] = 8;
    c.OnCardTapped(0);
    EXPECT_EQ(save().piecesOfCar[0], 10) << "8 of 10 and a card of 4";
}

TEST_F(ChestScreenTest, KeysAloneStartAChest) {
    // The daily chest has the focus first; the arrows reach the first chest's key button.
    key(engine::KeyCode::RightArrow);
    key(engine::KeyCode::RightArrow);
    engine::GameObject* focused = engine::EventSystem::current()->selected();
    ASSERT_NE(focused, nullptr);
    // The focus may enter the list above the key button, so the number of steps is not fixed; six
    // is the limit. Which chest it reaches is left open too, hence the loose check on
    // openingChestIndex.
    for (int i = 0; i < 6 && focused && focused->name() != "KeyButton"; ++i) {
        key(engine::KeyCode::DownArrow);
        focused = engine::EventSystem::current()->selected();
    }
    ASSERT_NE(focused, nullptr);
    ASSERT_EQ(focused->name(), "KeyButton");
    key(engine::KeyCode::Return);
    EXPECT_EQ(save().keys, 4);
    EXPECT_GE(save().openingChestIndex, 0);

    // The hidden key button hands the focus on to the speed-up buttons, and the nut button,
    // once the chest is ready, to the chest: keys alone open it too.
    auto focusedName = [] {
        // A selected object that has been hidden counts as no focus, because Enter would have
        // nothing visible to press.
        engine::GameObject* f = engine::EventSystem::current()->selected();
        return f && f->activeInHierarchy() ? f->name() : std::string("<no focus>");
    };
    const std::string afterStart = focusedName();
    EXPECT_TRUE(afterStart == "VideoButton" || afterStart == "NutsButton") << afterStart;
    // Enough for 10000 minutes, nearly seven days, so the price cannot keep the nut button
    // disabled.
    save().player_nuts = 100000;
    run(1.1f);
    for (int i = 0; i < 3 && focusedName() != "NutsButton"; ++i) key(engine::KeyCode::DownArrow);
    ASSERT_EQ(focusedName(), "NutsButton");
    key(engine::KeyCode::Return);
    ASSERT_TRUE(chests().waitingOpen);
    EXPECT_EQ(focusedName(), "ChestImage");
    key(engine::KeyCode::Return);
    run(3.2f);
    EXPECT_TRUE(shown("ChestMarket/CardViewer")) << "Enter on the ready chest deals its cards";
}

// --- the daily chest -----------------------------------------------------------------------

TEST_F(ChestScreenTest, TheDailyChestIsReadyAtFirstAndPaysItsCycle) {
    EXPECT_TRUE(daily().waitingOpen) << "a new record's daily chest is ready at once";
    // Seven steps and then the first again: the eighth reward is 10, which shows that the cycle
    // wraps.
    const int paid[] = {10, 20, 40, 60, 100, 140, 200, 10};
    for (int reward : paid) {
        ASSERT_TRUE(daily().waitingOpen);
        EXPECT_EQ(textOf("ChestMarket/Daily/Reward/CardNumbers"), std::to_string(reward));
        const int before = save().player_nuts;
        ASSERT_TRUE(press("ChestMarket/Daily"));
        run(3.2f);
        EXPECT_EQ(takeCards(), 1);
        EXPECT_EQ(save().player_nuts - before, reward);
        EXPECT_FALSE(daily().waitingOpen);
        EXPECT_EQ(textOf("ChestMarket/Daily/TimeObject/Timer"), "20h 00m");
        // Exactly the daily wait. The chest is ready for the next round but has not stood ready
        // for a day, so the cycle goes on instead of starting over.
        wait(TimeSpan::fromHours(20));
    }
}

TEST_F(ChestScreenTest, TheReadyDailyChestsSparklesKeepClearOfItsTexts) {
    ASSERT_TRUE(daily().waitingOpen);
    run(0.5f);
    // Gives nothing for a missing or hidden object, so the callers can assert that it is there. An
    // empty path stands for the daily chest's own panel.
    auto rectOf = [this](const std::string& path) -> std::optional<engine::Rect2D> {
        engine::GameObject* go = find("ChestMarket/Daily/" + path);
        auto* rect = go && go->activeInHierarchy() ? go->getComponent<engine::RectTransform>() : nullptr;
        if (!rect) return std::nullopt;
        return rect->screenRect();
    };
    // Two rectangles are apart when one lies wholly to one side of the other. Edges that only
    // touch count as apart.
    auto apart = [](const engine::Rect2D& a, const engine::Rect2D& b) {
        return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
    };
    const auto sparkle = rectOf("Particles/Sparkle");
    ASSERT_TRUE(sparkle) << "the ready chest sparkles";
    const auto panel = rectOf("");
    ASSERT_TRUE(panel);
    EXPECT_GE(sparkle->y, panel->y);
    EXPECT_LE(sparkle->y + sparkle->height, panel->y + panel->height);
    for (const char* text : {"Title", "Note", "Reward", "Particles/ReadyHint"}) {
        const auto other = rectOf(text);
        ASSERT_TRUE(other) << text;
        EXPECT_TRUE(apart(*sparkle, *other)) << text << ": " << other->y << " + " << other->height << " against " << sparkle->y << " + " << sparkle->height;
    }
}

TEST_F(ChestScreenTest, ADailyChestLeftReadyForADayStartsTheCycleAgain) {
    // Step 3 is the fourth reward, 60. The ready time is set to now and the scene is opened again,
    // so the day is counted from this moment.
    save().dailyOpeningChestIndex = 3;
    const engine::DateTime ready = SGamePackageSaveNew::now();
    save().dailyChestStartDateTime = engine::formatDateTime(ready);
    open("ChestMarket");
    wait(TimeSpan::fromSeconds(23 * 3600 + 59 * 60));
    EXPECT_EQ(save().dailyOpeningChestIndex, 3) << "23 h 59 min: the step stays";
    EXPECT_EQ(textOf("ChestMarket/Daily/Reward/CardNumbers"), "60");
    wait(TimeSpan::fromMinutes(1));
    EXPECT_EQ(save().dailyOpeningChestIndex, 0);
    EXPECT_EQ(textOf("ChestMarket/Daily/Reward/CardNumbers"), "10");
}

TEST_F(ChestScreenTest, ADailyChestSetForwardByAClockTurnedBackIsBroughtBack) {
    // Three days ahead is more than the daily chest can ever wait, so the screen shortens it to
    // its own 20 hours from now. A little over a second of frames gives it time to notice.
    save().dailyChestStartDateTime = engine::formatDateTime(SGamePackageSaveNew::now().addDays(3));
    run(1.1f);
    EXPECT_EQ(SGamePackageSaveNew::readDateTime(save().dailyChestStartDateTime), SGamePackageSaveNew::now().addHours(20));
}

}  // namespace
