/*
 * Drives the achievement banner through simulated frames, then checks the shipped catalogue. A
 * reach raises a counter in the save; when the counter arrives at the entry's number of
 * iterations, the entry waits its turn, and the banner slides in, stays and leaves, one entry at a
 * time. Open popups hold the banner back, and a reach made with no banner in the scene is kept for
 * a later one. The banner tests use a fixture with two small entries and a stay of one second, on
 * which their waiting times depend.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/TranslationData.h"
#include "services/AchievementManager.h"
#include "services/UIKit.h"

namespace {

using Data = AchievementManager::AchievementData;

// Fills in fixed values that the tests look for again: 25 coins appears as the text "25", and the
// image "icon" as the sprite "images/achievements/icon".
Data entry(AchievementList id, int iterations, const char* title) {
    Data d;
    d.achievement = id;
    d.iterations = iterations;
    d.title = title;
    d.description = std::string(title) + " description";
    d.valueCoins = 25;
    d.imageStr = "icon";
    return d;
}

class AchievementManagerTest : public ::testing::Test {
protected:
    // Builds the banner with its labels, icon and entries already assigned. The pointer is set
    // inside the lambda and used after it, so build has to run the lambda before it returns.
    AchievementManager& banner() {
        auto& go = world.createObject("Banner");
        AchievementManager* made = nullptr;
        world.build([&] {
            made = &go.addComponent<AchievementManager>();
            made->title = world.createObject("Title", &go.transform()).addComponent<engine::Text>();
            made->description = world.createObject("Description", &go.transform()).addComponent<engine::Text>();
            made->valueAchieve = world.createObject("Value", &go.transform()).addComponent<engine::Text>();
            made->icon = world.createObject("Icon", &go.transform()).addComponent<engine::Image>();
            made->hideAchievementSeconds = 1;
            // One entry that needs ten reaches and one that is complete at the first, so a test
            // can have either a long count or an immediate banner.
            made->achievementArray = {entry(TURN_360_X10, 10, "Ten turns"), entry(TURN_180, 1, "Half a turn")};
        });
        return *made;
    }
    int count(AchievementList id) { return SGamePackageSaveNew::GetInstance()->getAchievementValue(id); }
    // Advances in steps of a tenth of a second, so run(0.7f) is about seven frames. The sum is a
    // rounded float; leave some margin in the times rather than rely on an exact frame.
    void run(float seconds) {
        for (float t = 0; t < seconds; t += 0.1f) world.frame(0.1f);
    }

    engine::World world;
};

TEST_F(AchievementManagerTest, TheTenthReachShowsTheBannerAndTheEleventhDoesNothing) {
    AchievementManager& b = banner();
    EXPECT_EQ(AchievementManager::GetInstance(), &b);
    for (int i = 0; i < 9; ++i) b.sendAchievement(TURN_360_X10);
    EXPECT_EQ(count(TURN_360_X10), 9);
    EXPECT_FALSE(b.isShowing());
    // The capture starts after nine reaches, so the single line it counts belongs to the tenth,
    // and the same count after the eleventh shows that nothing was announced again.
    engine::log::ScopedCapture capture(false);
    b.sendAchievement(TURN_360_X10);
    EXPECT_EQ(count(TURN_360_X10), 10);
    EXPECT_TRUE(b.isShowing());
    EXPECT_EQ(b.title->text(), "Ten turns");
    EXPECT_EQ(b.valueAchieve->text(), "25");
    EXPECT_EQ(b.icon->sprite(), "images/achievements/icon");
    EXPECT_EQ(capture.count(engine::log::Level::Info, "LOGRO CONSEGUIDO"), 1u);
    b.sendAchievement(TURN_360_X10);
    EXPECT_EQ(count(TURN_360_X10), 10) << "a completed entry counts no further";
    EXPECT_EQ(capture.count(engine::log::Level::Info, "LOGRO CONSEGUIDO"), 1u);
}

TEST_F(AchievementManagerTest, ABannerSlidesInStaysAndLeaves) {
    AchievementManager& b = banner();
    const engine::Vector3 shown = b.showImagePosition;
    const engine::Vector3 hidden = b.gameObject().transform().localPosition();
    EXPECT_LT(hidden.y, shown.y) << "out of sight below the screen until needed";
    // Longer than a whole showing takes, so a banner that came in by itself would have been given
    // the time to do so.
    run(3);
    EXPECT_FALSE(b.isShowing()) << "nothing waiting: the banner never comes in by itself";
    b.sendAchievement(TURN_180);
    // Time enough to slide in fully but not to leave, as the stay alone lasts one second.
    run(0.7f);
    EXPECT_NEAR(b.gameObject().transform().localPosition().y, shown.y, 1e-3);
    // 1.9 seconds after the reach, the slide in, the one-second stay and the slide out are all
    // over.
    run(1.2f);
    EXPECT_FALSE(b.isShowing());
    EXPECT_NEAR(b.gameObject().transform().localPosition().y, hidden.y, 1e-3);
}

TEST_F(AchievementManagerTest, TwoCompletedAtOnceShowOneAfterTheOther) {
    AchievementManager& b = banner();
    for (int i = 0; i < 9; ++i) b.sendAchievement(TURN_360_X10);
    b.sendAchievement(TURN_360_X10);
    // Completed while the first banner is still in, so it has to wait; the title stays "Ten turns"
    // until that one has left.
    b.sendAchievement(TURN_180);
    EXPECT_EQ(b.title->text(), "Ten turns");
    run(1.8f);
    EXPECT_TRUE(b.isShowing());
    EXPECT_EQ(b.title->text(), "Half a turn");
}

TEST_F(AchievementManagerTest, TheBannerNeverSitsOverAnOpenPopup) {
    AchievementManager& b = banner();
    const engine::Vector3 shown = b.showImagePosition;
    const engine::Vector3 hidden = b.gameObject().transform().localPosition();
    auto& card = world.createObject("HintCard");
    world.build([&] { card.addComponent<engine::RectTransform>(); });

    // Completed while a card is up: it waits until the card has closed.
    UIKit::PopupId popup = UIKit::openPopup(card, nullptr);
    b.sendAchievement(TURN_180);
    // Two seconds would cover a full showing, so the entry is really held back and not shown
    // unseen behind the card.
    run(2);
    EXPECT_FALSE(b.isShowing());
    EXPECT_NEAR(b.gameObject().transform().localPosition().y, hidden.y, 1e-3);
    UIKit::closePopup(popup);
    run(0.3f);
    EXPECT_FALSE(b.isShowing()) << "not over the card's closing";
    // Closing the popup starts a short pause: after 0.3 seconds the banner is still away, after
    // 0.8 it is in.
    run(0.5f);
    ASSERT_TRUE(b.isShowing());
    EXPECT_EQ(b.title->text(), "Half a turn");

    // A popup that opens while the banner is in sends it away at once; the banner comes back
    // whole once the popup has closed, and then leaves as usual.
    run(0.5f);
    ASSERT_NEAR(b.gameObject().transform().localPosition().y, shown.y, 1e-3);
    popup = UIKit::openPopup(card, nullptr);
    // One frame is enough: the banner jumps to its hidden place instead of sliding out over the
    // popup.
    world.frame(0.1f);
    EXPECT_FALSE(b.isShowing());
    EXPECT_NEAR(b.gameObject().transform().localPosition().y, hidden.y, 1e-3);
    // Far longer than the banner's stay, to show that the interrupted entry does not run out while
    // the popup is open.
    run(3);
    EXPECT_NEAR(b.gameObject().transform().localPosition().y, hidden.y, 1e-3);
    UIKit::closePopup(popup);
    run(1.3f);
    EXPECT_TRUE(b.isShowing());
    EXPECT_EQ(b.title->text(), "Half a turn");
    EXPECT_NEAR(b.gameObject().transform().localPosition().y, shown.y, 1e-3);
    // The repeated showing lasts its normal time and then clears the entry, so it is not shown a
    // third time.
    run(1.5f);
    EXPECT_FALSE(b.isShowing());
    EXPECT_TRUE(AchievementManager::waiting().empty());

    // A screen's own focus layer is no popup: the banner shows over a screen.
    UIKit::openScreen(card, nullptr);
    b.sendAchievement(TURN_360_X10);
    // One reach above and nine here make ten, which completes the entry while the screen's layer
    // is open.
    for (int i = 0; i < 9; ++i) b.sendAchievement(TURN_360_X10);
    EXPECT_TRUE(b.isShowing());
}

TEST_F(AchievementManagerTest, AReachWithoutABannerIsCountedAndShownInTheNextScene) {
    // Reading the catalogue first makes sure that there are entries to measure the reach against,
    // since no banner exists yet to supply its own.
    ASSERT_FALSE(AchievementManager::catalogue().empty());
    AchievementManager::report(TAKE_PHOTO);
    EXPECT_EQ(count(TAKE_PHOTO), 1);
    ASSERT_EQ(AchievementManager::waiting().size(), 1u);

    AchievementManager& b = banner();
    // The fixture's two entries do not include the photo, so the banner gets the full catalogue
    // and can find the waiting one.
    b.achievementArray = AchievementManager::catalogue();
    run(1.5f);
    EXPECT_FALSE(b.isShowing()) << "the scene settles first";
    // 2.5 seconds after the banner was made it is showing, while at 1.5 it was still holding back.
    run(1);
    EXPECT_TRUE(b.isShowing());
    EXPECT_TRUE(AchievementManager::waiting().empty());
}

// The shipped catalogue: every entry once, each with a title and a description in every
// language and an icon that a recipe draws.
TEST(AchievementCatalogue, EveryEntryIsThereWithTextsAndAnIcon) {
    engine::World world;
    const auto& entries = AchievementManager::catalogue();
    // The right total together with the check for repeats below means that no achievement has been
    // left out in favour of a doubled one.
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(kAchievementCount));
    auto table = TranslationData::load(TranslationData::contentFolder());
    ASSERT_TRUE(table.has_value());
    std::set<int> seen;
    for (const Data& e : entries) {
        EXPECT_TRUE(seen.insert(e.achievement).second) << achievementName(e.achievement) << " twice";
        EXPECT_GE(e.iterations, 1) << achievementName(e.achievement);
        // Title and description are identifiers here, not finished texts: both are looked up in
        // each language, and an empty translation counts as a missing one.
        for (const std::string& id : {e.title, e.description})
            for (std::string_view code : TranslationData::kLanguageCodes) {
                const auto* lang = table->language(code);
                ASSERT_NE(lang, nullptr) << code;
                const auto* text = lang->find(id);
                EXPECT_TRUE(text && !text->translation.empty()) << id << " in " << code;
            }
        // For an imageStr of "icon" this is the file "icon.json" under the recipe folder followed
        // by kIconFolder.
        const auto recipe = world.resources().root() / "textures/recipes" /
                            (std::string(AchievementManager::kIconFolder) + e.imageStr + ".json");
        EXPECT_TRUE(std::filesystem::exists(recipe)) << recipe;
    }
}

}  // namespace
