/*
 * Takes the chest table through its two jobs: reading ui/chest.json, and swapping display titles
 * for translation ids while the original texts go to the translation data. The loading tests go
 * through ChestData::Load, which settles its result once per world, be it a table or null. The
 * title test builds a table by hand and needs the languages folder to exist before TrUpdate runs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "progress/ChestData.h"
#include "tests/progress/TranslationTestFixture.h"

namespace {

class ChestDataTest : public TranslationFixture {};

TEST_F(ChestDataTest, LoadsTheTableAndKeepsNoMoreItemsThanThereArePieceCounters) {
    // Nine items are more than kMaxItems, so the tail is dropped and one warning names the count
    // that was read.
    writeFile(root / "ui/chest.json",
              R"({"items": [{"title": "a", "amountToUnlock": 3}, {}, {}, {}, {}, {}, {}, {"title": "h"}, {}],
                  "chest": [{"title": "c", "hoursToOpen": 3, "itemsPerPack": [1, 2, 4]}]})");
    engine::log::ScopedCapture log(false);
    const ChestData* t = ChestData::Load();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->items.size(), ChestData::kMaxItems);
    EXPECT_EQ(t->items[0].amountToUnlock, 3);
    ASSERT_EQ(t->chest.size(), 1u);
    EXPECT_EQ(t->chest[0].hoursToOpen, 3);
    // itemsPerPack 1, 2 and 4 add up to 7.
    EXPECT_EQ(t->chest[0].cardCount(), 7);  // the pieces of all cards
    EXPECT_EQ(log.count(engine::log::Level::Warning, "9 items"), 1u);
    EXPECT_EQ(ChestData::Load(), t);  // read once per world
}

TEST_F(ChestDataTest, MissingTableIsSaidOnce) {
    engine::log::ScopedCapture log(false);
    EXPECT_EQ(ChestData::Load(), nullptr);
    EXPECT_EQ(ChestData::Load(), nullptr);
    EXPECT_EQ(log.count(engine::log::Level::Error, "chest table ui/chest is missing"), 1u);
}

TEST_F(ChestDataTest, TitlesBecomeItemAndChestIds) {
    std::filesystem::create_directories(languages());
    ChestData t;
    t.items = {{"Wood Cart", 10, ""}, {"Gold Cart", 80, ""}};
    // The underscore keeps chest ids apart from item ids: item 0 becomes ChestData0, chest 0
    // becomes ChestData_0. A title that already has the id form stays, even in row 1 with number
    // 7.
    t.chest = {{"Iron Chest", 3, {1}}, {"ChestData_7", 1, {1}}, {"Daily Chest", 20, {1}}};
    t.TrUpdate();
    EXPECT_EQ(t.items[0].title, "ChestData0");
    EXPECT_EQ(t.items[1].title, "ChestData1");
    EXPECT_EQ(t.chest[0].title, "ChestData_0");
    EXPECT_EQ(t.chest[1].title, "ChestData_7");
    EXPECT_EQ(t.chest[2].title, "ChestData_2");
    auto data = TranslationData::load(languages());
    ASSERT_TRUE(data.has_value());
    ASSERT_NE(data->OriginalText.find("ChestData_2"), nullptr);
    EXPECT_EQ(data->OriginalText.find("ChestData_2")->translation, "Daily Chest");
}

}  // namespace
