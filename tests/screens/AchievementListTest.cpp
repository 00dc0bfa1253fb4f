// The achievement list shows every entry with how far the player has got.
#include <gtest/gtest.h>

#include "engine/ui/ScrollList.h"
#include "screens/UIAchievementList.h"
#include "services/AchievementManager.h"
#include "tests/screens/ScreenFixture.h"

namespace {

class AchievementListTest : public screentest::ScreenFixture {
protected:
    // Rows are numbered from 0 in catalogue order, which lets the first test pair entry i with Row
    // i.
    static std::string row(int i) { return "Achievements/AchievementList/Panel/List/Content/Row" + std::to_string(i); }
};

TEST_F(AchievementListTest, EveryEntryShowsItsCountOfItsTargetAndATickOnceReached) {
    // Progress goes into the record before the scene opens. Four steps leave the ten-step
    // achievement at 4/10, while a single step completes TAKE_PHOTO.
    for (int i = 0; i < 4; ++i) save().setAchievement(TURN_360_X10);
    save().setAchievement(TAKE_PHOTO);
    open("Achievements");
    const auto& entries = AchievementManager::catalogue();
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(kAchievementCount));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        const std::string r = row(static_cast<int>(i));
        ASSERT_TRUE(find(r)) << r;
        if (e.achievement == TURN_360_X10) {
            EXPECT_EQ(textOf(r + "/Count"), "4/10");
            EXPECT_FALSE(shown(r + "/Done"));
        } else if (e.achievement == TAKE_PHOTO) {
            EXPECT_TRUE(shown(r + "/Done"));
            EXPECT_FALSE(shown(r + "/Count"));
        } else {
            EXPECT_EQ(textOf(r + "/Count"), "0/" + std::to_string(e.iterations)) << achievementName(e.achievement);
        }
    }
    // Only the finished achievement counts; the one at 4/10 adds nothing. The total is written out
    // here, so this text has to change when the catalogue grows.
    EXPECT_EQ(textOf("Achievements/AchievementList/Panel/Summary"), "1 of 27 reached");
}

TEST_F(AchievementListTest, TheArrowsWalkTheRowsAndTheListFollows) {
    open("Achievements");
    auto* list = find("Achievements/AchievementList/Panel/List")->getComponent<engine::ScrollList>();
    ASSERT_NE(list, nullptr);
    // Twelve presses end on Row11 because the first one only brings the focus to Row0. The half
    // second afterwards lets the list scroll until the focused row is the centred one.
    for (int i = 0; i < 12; ++i) key(engine::KeyCode::DownArrow);
    run(0.5f);
    engine::GameObject* focus = engine::EventSystem::current()->selected();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->name(), "Row11");
    EXPECT_EQ(list->centeredIndex(), 11);
}

TEST_F(AchievementListTest, ThePopupClosesWithItsButtonOrEscapeAndSaysSo) {
    open("Achievements");
    ASSERT_TRUE(shown("Achievements/AchievementList"));
    UIAchievementList* list = world.findObjectOfType<UIAchievementList>();
    int closed = 0;
    // The callback holds a reference to the local counter, so it must not be called once this test
    // has returned.
    list->onClosed = [&] { ++closed; };
    key(engine::KeyCode::Escape);
    EXPECT_FALSE(shown("Achievements/AchievementList"));
    EXPECT_EQ(closed, 1);

    // Over another screen: the menu opens it on its canvas, the close button shuts it.
    UIAchievementList* again = UIAchievementList::open(find("Achievements")->transform());
    // open hands back the list it put on the given canvas, under the same path as before, so the
    // checks below can use the same names.
    ASSERT_NE(again, nullptr);
    run(0.1f);
    ASSERT_TRUE(press("Achievements/AchievementList/Panel/Close"));
    EXPECT_FALSE(shown("Achievements/AchievementList"));
}

}  // namespace
