/*
 * Checks the lookups of the quest table and the turning of its descriptions into translation ids.
 * The lookups hand out pointers and answer null outside their range, so these tests need neither a
 * world nor files. The text tests use the translation fixture, and there the presence of the
 * languages folder decides whether TrUpdate replaces the texts or leaves them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "progress/QuestData.h"
#include "progress/TranslationData.h"
#include "tests/progress/TranslationTestFixture.h"

namespace {

TEST(QuestData, EachQuestTypeHasItsIconAndOtherValuesNone) {
    QuestData t;
    t.characterIcon = "character";
    t.runIcon = "run";
    t.coinsIcon = "coins";
    t.poseIcon = "pose";
    t.turnIcon = "turn";
    t.comboIcon = "combo";
    const char* expected[] = {"character", "run", "coins", "pose", "turn", "combo"};
    // The array is indexed by the numeric value of QuestType, so the order of the enum is part of
    // the contract: 0 is the character icon and 5 the combo icon.
    for (int type = 0; type < 6; ++type) {
        const std::string* icon = t.iconFor(static_cast<QuestData::QuestType>(type));
        ASSERT_NE(icon, nullptr) << type;
        EXPECT_EQ(*icon, expected[type]);
    }
    EXPECT_EQ(t.iconFor(static_cast<QuestData::QuestType>(6)), nullptr);
    EXPECT_EQ(t.iconFor(static_cast<QuestData::QuestType>(-1)), nullptr);
}

TEST(QuestData, RowsAndRewardsOutsideTheTableAreNone) {
    QuestData t;
    t.quests.resize(2);
    t.rewards[5].coinsReward = 800;
    // Addresses are compared: quest() points into the table's own vector, so its result is no
    // longer valid once quests is resized.
    EXPECT_EQ(t.quest(1), &t.quests[1]);
    EXPECT_EQ(t.quest(2), nullptr);
    EXPECT_EQ(t.quest(-1), nullptr);
    // Rewards are looked up by index, and 5 is the last one there is.
    ASSERT_NE(t.rewardFor(5), nullptr);
    EXPECT_EQ(t.rewardFor(5)->coinsReward, 800);
    EXPECT_EQ(t.rewardFor(6), nullptr);
    EXPECT_EQ(t.rewardFor(-1), nullptr);
}

class QuestDataTexts : public TranslationFixture {};

TEST_F(QuestDataTexts, DescriptionsBecomeIdsByRowIndex) {
    std::filesystem::create_directories(languages());
    QuestData t;
    t.quests.resize(4);
    t.quests[0].description = "Run 500 m in one run";
    t.quests[1].description = "QuestData17";  // an id already: kept, whatever its number
    // Numbers follow the row, not the count of texts: the empty row 2 still uses up its number, so
    // this becomes QuestData3.
    t.quests[3].description = "Collect 50 nuts in one run";
    t.TrUpdate();
    EXPECT_EQ(t.quests[0].description, "QuestData0");
    EXPECT_EQ(t.quests[1].description, "QuestData17");
    EXPECT_EQ(t.quests[2].description, "");  // nothing to translate
    EXPECT_EQ(t.quests[3].description, "QuestData3");

    // Read back from disk, which shows that TrUpdate stored the texts and did not just change the
    // table.
    auto data = TranslationData::load(languages());
    ASSERT_TRUE(data.has_value());
    const auto* added = data->OriginalText.find("QuestData3");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->translation, "Collect 50 nuts in one run");
    EXPECT_EQ(added->grougId, "QuestData");
    // An id that was kept must also be present in the language tables.
    ASSERT_NE(data->language("ja"), nullptr);
    EXPECT_NE(data->language("ja")->find("QuestData17"), nullptr);
}

TEST_F(QuestDataTexts, WithoutTheTranslationTableTheTextsStay) {
    engine::log::ScopedCapture log(false);
    QuestData t;
    t.quests.resize(1);
    t.quests[0].description = "Run 500 m in one run";
    t.TrUpdate();
    // The readable text stays, since an id would have no entry to lead back to it.
    EXPECT_EQ(t.quests[0].description, "Run 500 m in one run");
    EXPECT_TRUE(log.contains(engine::log::Level::Error, "TrScriptableObject: Try update without TranslationData"));
}

}  // namespace
