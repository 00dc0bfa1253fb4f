/*
 * Drives the three quest slots of the save record against small tables written to a temporary
 * content folder. The first use of the record fills its slots from the table and defines an
 * achievement for the rows drawn, so a test writes its table before it touches the record. After
 * that GetNextQuest picks rows, RemoveQuest shifts and refills slots, and Achieve counts progress
 * under names made from row numbers. The last part skips the slots and turns single rows into
 * achievements to compare their states and counters.
 */
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"
#include "engine/scene/World.h"
#include "progress/Achieve.h"
#include "progress/QuestData.h"
#include "progress/SGamePackageSaveNew.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

using engine::log::Level;
using Slots = std::array<int, 3>;

// A table of distance quests, one row per level given, each needing 100 m.
QuestData tableOfLevels(const std::vector<int>& levels) {
    QuestData table;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        QuestData::QuestInfo row;
        row.description = "QuestData" + std::to_string(i);
        row.questType = QuestData::QT_DISTANCE;
        // Position is the row and value is the level: {1, 1, 1, 2, 2, 3} gives rows 0 to 2 level
        // 1, rows 3 and 4 level 2, and row 5 level 3.
        row.questLevel = levels[i];
        row.metersNeeded = 100;
        table.quests.push_back(row);
    }
    return table;
}

// A fresh world whose content folder holds only what the test puts there.
class QuestTest : public ::testing::Test {
protected:
    // Declared before the world, so it is destroyed after it and the folder outlasts the world
    // that reads from it.
    TempFolder tmp;
    engine::World world;

    void SetUp() override {
        // An ofstream does not create folders, so ui must exist before writeTable.
        std::filesystem::create_directories(tmp / "content/ui");
        world.resources().setRoot(tmp / "content");
    }
    // The temporary stream is closed at the end of the statement, so the text is in the file when
    // this returns.
    void writeTable(const std::string& text) { std::ofstream(tmp / "content/ui/quest.json") << text; }
    void useTable(const QuestData& table) { writeTable(engine::json::write(table)); }

    // The first call in a world creates the record and draws its slots. A table written later is
    // not seen, because the world looks for it once.
    SGamePackageSaveNew& record() { return *SGamePackageSaveNew::GetInstance(); }
    Slots slots() {
        auto& q = record().questProgress;
        return {q[0].index, q[1].index, q[2].index};
    }
    Achieve& achieve() { return *Achieve::GetInstance(); }
    // The name carries the row, not the slot, so two slots on the same row share one achievement.
    bool defined(int row) { return achieve().findAchievement("Quest" + std::to_string(row)) != nullptr; }
    float counter(int row, const std::string& name) {
        engine::OrderedMap<std::string, float> values;
        achieve().getAchievementValues("Quest" + std::to_string(row), values);
        const float* v = values.get(name);
        // -1 marks a counter that is not among the values, as distinct from one that is there and
        // stands at 0.
        return v ? *v : -1.0f;
    }
};

TEST_F(QuestTest, RemovingWalksTheTableLevelByLevelAndWraps) {
    useTable(tableOfLevels({1, 1, 1, 2, 2, 3}));
    engine::log::ScopedCapture log(false);
    // This first use of the record makes the initial draws, which is why the log capture is
    // already in place.
    EXPECT_EQ(slots(), (Slots{0, 1, 2}));
    for (int row : {0, 1, 2}) EXPECT_TRUE(defined(row)) << row;
    for (const auto& slot : record().questProgress) {
        EXPECT_FALSE(slot.startTime.empty());
        EXPECT_FALSE(slot.isRandom);
    }

    // Row 0 leaves and rows 1 and 2 move up. The draw goes on behind the last slot's row 2, finds
    // no more level 1, and takes the first row of level 2, which is 3.
    record().RemoveQuest(0);
    EXPECT_EQ(slots(), (Slots{1, 2, 3}));
    record().RemoveQuest(0);
    EXPECT_EQ(slots(), (Slots{2, 3, 4}));
    record().RemoveQuest(0);
    EXPECT_EQ(slots(), (Slots{3, 4, 5}));
    // After row 5 nothing of level 3 is left; levels 4 and 5 have no rows; level 1 starts at 0.
    record().RemoveQuest(1);
    // Slot 0 lies before the removed one and keeps row 3; row 5 moves up, and the draw behind it
    // wraps to row 0.
    EXPECT_EQ(slots(), (Slots{3, 5, 0}));
    // The drawn quests were added to the engine; the removed ones were left in it.
    for (int row : {0, 1, 2, 3, 4, 5}) EXPECT_TRUE(defined(row)) << row;
    EXPECT_EQ(log.count(Level::Error, ""), 0u);  // every row was found by the walk itself
}

TEST_F(QuestTest, LevelsCycleFromFiveBackToOne) {
    // Row 0 is level 2, row 1 is level 1 and row 2 is level 5. GetNextQuest takes the row to start
    // from and then the level wanted.
    useTable(tableOfLevels({2, 1, 5}));
    engine::log::ScopedCapture log(false);
    SGamePackageSaveNew& r = record();
    EXPECT_EQ(r.GetNextQuest(1, 2), 2);  // no more level 2: levels 3 and 4 are empty, 5 is row 2
    // Row 3 is past the end, so level 5 counts as used up although row 2 has it, and the search
    // goes on with level 1 from row 0.
    EXPECT_EQ(r.GetNextQuest(3, 5), 1);  // after level 5 comes level 1
    EXPECT_EQ(r.GetNextQuest(2, 1), 0);  // no level 1 after row 1: level 2 from row 0
    EXPECT_EQ(log.count(Level::Error, ""), 0u);
}

TEST_F(QuestTest, RemovingMovesLaterSlotsUpWithTheirContent) {
    useTable(tableOfLevels({1, 1, 1, 1}));
    // A reference to the record's own slots, so it shows their content after the move as well.
    auto& q = record().questProgress;
    // Texts that no clock produces, so that it can be told later which slot's content ended up
    // where.
    q[1].startTime = "drawn one";
    q[2].startTime = "drawn two";
    q[2].questProgressKeys = {"distance"};
    q[2].questProgressValues = {40};
    q[2].savedValues["distance"] = 40;

    record().RemoveQuest(1);
    // Slot 0 is untouched, row 2 moves from slot 2 to slot 1, and row 3 is drawn into the free
    // last slot.
    EXPECT_EQ(slots(), (Slots{0, 2, 3}));
    EXPECT_EQ(q[1].startTime, "drawn two");
    EXPECT_EQ(q[1].questProgressKeys, std::vector<std::string>{"distance"});
    EXPECT_EQ(q[1].savedValues.size(), 1u);
    // The new slot starts empty, stamped with the time it was drawn.
    EXPECT_FALSE(q[2].startTime.empty());
    EXPECT_NE(q[2].startTime, "drawn two");
    EXPECT_FALSE(q[2].isRandom);
    EXPECT_TRUE(q[2].questProgressKeys.empty());
    EXPECT_TRUE(q[2].questProgressValues.empty());
    EXPECT_TRUE(q[2].savedValues.empty());
}

TEST_F(QuestTest, RemovingTheLastSlotReplacesItAlone) {
    useTable(tableOfLevels({1, 1, 1, 1}));
    // The draw still starts behind the row being removed; otherwise row 2 would be found again at
    // once.
    record().RemoveQuest(2);
    EXPECT_EQ(slots(), (Slots{0, 1, 3}));
}

TEST_F(QuestTest, ANewRowAlreadyInAnotherSlotSharesItsAchievement) {
    useTable(tableOfLevels({1, 1}));
    // The third draw wraps through levels 2-5 (no rows) back to row 0.
    EXPECT_EQ(slots(), (Slots{0, 1, 0}));
    // Three slots but two rows, so two achievements.
    EXPECT_EQ(achieve().achievements.size(), 2u);
    achieve().incrementCounter("distance", 100);
    EXPECT_TRUE(achieve().checkAchievement("Quest0"));  // done for slots 0 and 2 at once
    EXPECT_TRUE(achieve().checkAchievement("Quest1"));
}

TEST_F(QuestTest, SlotIndexOutsideTheBoundsIsRefused) {
    useTable(tableOfLevels({1, 1, 1, 1}));
    // Just below the range, just past it, and far past it.
    for (int bad : {-1, 3, 1000}) {
        // A new capture for each index keeps the count of one error per call.
        engine::log::ScopedCapture log(false);
        record().RemoveQuest(bad);
        EXPECT_EQ(slots(), (Slots{0, 1, 2})) << bad;
        EXPECT_EQ(log.count(Level::Error, "RemoveQuest"), 1u) << bad;
    }
}

TEST_F(QuestTest, NextQuestClampsTheStartRow) {
    useTable(tableOfLevels({1, 1, 1, 2, 2, 3}));
    SGamePackageSaveNew& r = record();
    // The start row itself is a candidate: row 4 is level 2 and comes straight back. A caller that
    // wants the following quest has to pass the row after its own.
    EXPECT_EQ(r.GetNextQuest(4, 2), 4);
    EXPECT_EQ(r.GetNextQuest(5, 2), 5);          // row 5 is level 3: wraps, then level 3 finds it
    EXPECT_EQ(r.GetNextQuest(-7, 2), 3);         // before the first row: from row 0
    EXPECT_EQ(r.GetNextQuest(6, 1), 3);          // just past the last row: row 0 at level 2
    EXPECT_EQ(r.GetNextQuest(500, 1), 3);        // far past it: the same
}

TEST_F(QuestTest, ATableWithoutLevelsOneToFiveEndsTheSearch) {
    // One table has rows but none of level 1 to 5, the other has no rows; both must end the cycle
    // through the levels instead of going round forever.
    for (const std::vector<int>& levels : {std::vector<int>{0, 7, 9, -3}, std::vector<int>{}}) {
        // The table is read once per world, so each list needs a world of its own; it is the
        // current one until the end of the loop body.
        engine::World fresh;
        fresh.resources().setRoot(tmp / "content");
        useTable(tableOfLevels(levels));
        engine::log::ScopedCapture log(false);
        // Row 0 is also the answer when nothing is found, so the error in the log is what tells
        // the two apart.
        EXPECT_EQ(record().GetNextQuest(0, 1), 0);
        // Row 1 of the first list is level 7 but lies before the start row, and the search does
        // not return to level 7 from the top.
        EXPECT_EQ(record().GetNextQuest(2, 7), 0);
        // A lower bound, because the slot draws at first use may report the same error.
        EXPECT_GE(log.count(Level::Error, "no quest of level 1 to 5"), 2u);
    }
}

TEST_F(QuestTest, ARowOfAnOddLevelIsFoundWhenAskedFor) {
    // A level outside 1-5 is looked for in the rest of the table before the walk moves on.
    useTable(tableOfLevels({1, 0, 7, 2}));
    EXPECT_EQ(record().GetNextQuest(1, 7), 2);
    EXPECT_EQ(record().GetNextQuest(3, 7), 0);  // none after row 3: levels 1.. from row 0
    EXPECT_EQ(record().GetNextQuest(2, 0), 0);  // level 0 after row 2: none, then level 1
}

TEST_F(QuestTest, EmptyTableKeepsTheSlotsAndDefinesNothing) {
    useTable(tableOfLevels({}));
    engine::log::ScopedCapture log(false);
    // Index 0 does not prove that there is a row 0: slots of an empty table hold it too.
    EXPECT_EQ(slots(), (Slots{0, 0, 0}));
    EXPECT_TRUE(achieve().achievements.empty());
    record().RemoveQuest(0);
    EXPECT_EQ(slots(), (Slots{0, 0, 0}));
    EXPECT_TRUE(log.contains(Level::Error, "RemoveQuest: the quest table has no quests"));
}

TEST_F(QuestTest, MissingTableLeavesEverythingAsItIs) {
    engine::log::ScopedCapture log(false);
    SGamePackageSaveNew& r = record();
    EXPECT_EQ(slots(), (Slots{0, 0, 0}));
    // A value no draw would give here, so that any shift of the slots would show.
    r.questProgress[1].index = 4;
    // Something for SetupActiveAchievements to clear further down.
    achieve().defineAchievement("Old", "", {});

    EXPECT_EQ(r.GetNextQuest(3, 2), 0);
    r.RemoveQuest(0);
    EXPECT_EQ(slots(), (Slots{0, 4, 0}));
    r.ResetQuest();
    EXPECT_FALSE(log.contains("Reset Quest"));
    r.SetupActiveAchievements();  // clears, then has nothing to define
    EXPECT_TRUE(achieve().achievements.empty());
    // The table is looked for once per world, and its absence is said once.
    EXPECT_EQ(log.count(Level::Error, "quest table ui/quest is missing"), 1u);
}

TEST_F(QuestTest, UnreadableTableCountsAsMissing) {
    // Valid JSON with a text where a number belongs: one bad field in one row makes the whole
    // table count as missing.
    writeTable("{\"quests\": [{\"questLevel\": \"one\"}]}");
    engine::log::ScopedCapture log(false);
    EXPECT_EQ(QuestData::Load(), nullptr);
    EXPECT_EQ(slots(), (Slots{0, 0, 0}));
    EXPECT_TRUE(achieve().achievements.empty());
    EXPECT_TRUE(log.contains(Level::Warning, "questLevel"));
}

TEST_F(QuestTest, SlotNamingARowTheTableLacksIsSkippedUntilReplaced) {
    useTable(tableOfLevels({1, 1, 1}));
    SGamePackageSaveNew& r = record();
    r.questProgress[2].index = 99;  // a record written against a longer table
    engine::log::ScopedCapture log(false);

    // Clears the achievements and defines them again from the slots as they now stand; the slot
    // holding 99 is passed over and the other two are still set up.
    r.SetupActiveAchievements();
    EXPECT_TRUE(defined(0));
    EXPECT_TRUE(defined(1));
    EXPECT_FALSE(defined(99));
    EXPECT_TRUE(log.contains(Level::Error, "Quest slot 2 holds quest 99"));

    r.ResetQuest();  // nothing to reset for it, and no failure
    EXPECT_TRUE(log.contains(Level::Warning, "quest 99 is not in the quest table"));

    // The walk cannot continue from a row it does not know: it starts afresh.
    r.RemoveQuest(0);
    EXPECT_EQ(slots(), (Slots{1, 99, 0}));
    r.RemoveQuest(1);
    // Row 99 is gone and the last slot names row 0, which the table has, so the walk continues
    // normally and draws row 1, even though slot 0 holds it as well.
    EXPECT_EQ(slots(), (Slots{1, 0, 1}));
}

TEST_F(QuestTest, ResetQuestRestartsOnlyQuestsOfOneRun) {
    QuestData table = tableOfLevels({1, 1});
    table.quests[0].multiRound = true;
    useTable(table);
    // This check also brings the record into being, which defines the achievements that the next
    // line counts for.
    EXPECT_EQ(slots(), (Slots{0, 1, 0}));
    achieve().incrementCounter("distance", 30);

    engine::log::ScopedCapture log(false);
    record().ResetQuest();
    EXPECT_EQ(counter(0, "distance"), 30);  // spans several runs: kept
    EXPECT_EQ(counter(1, "distance"), 0);
    EXPECT_EQ(log.count(Level::Info, "Reset Quest Quest1"), 1u);
    EXPECT_FALSE(log.contains("Reset Quest Quest0"));
}

// --- from row to achievement -------------------------------------------------------------

struct RowCase {
    // Label of the case, from which the test name is made as well.
    const char* what;
    // Applied to a default row, so a case names just the fields it is about.
    std::function<void(QuestData::QuestInfo&)> set;
    std::vector<std::string> states;
    std::vector<std::pair<std::string, float>> counters;  // in definition order
};

class RowToAchievement : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowToAchievement, GivesTheStatesAndCountersInOrder) {
    // A world for each case, so that no achievement from the case before is found under the same
    // name.
    engine::World world;
    const RowCase& c = GetParam();
    QuestData::QuestInfo row;
    row.description = "QuestData7";
    c.set(row);
    SGamePackageSaveNew r;
    r.AddQuestInfoToAchieve("Quest7", row);

    const Achievement* a = Achieve::GetInstance()->findAchievement("Quest7");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->states, c.states);
    std::vector<std::pair<std::string, float>> counters;
    for (const auto& [name, counter] : a->counters) {
        // activeValue is the target taken from the row; the count itself starts at 0 and is met on
        // reaching the target or passing it.
        counters.emplace_back(name, counter.activeValue);
        EXPECT_EQ(counter.initialValue, 0) << name;
        EXPECT_EQ(counter.value, 0) << name;
        EXPECT_EQ(counter.active, Counter::ACTIVE_IF_GREATER_OR_EQUALS_TO) << name;
    }
    EXPECT_EQ(counters, c.counters);
}

// Riders turn into counters when characterGet or characterLose is set (getWado, loseTuli),
// otherwise into states that must hold (withWado). Chosen poses are joined into one state name, so
// 1 and 3 give pose13, while all four give anyPose; they share the single counter poses. A pose
// without poseTimes leaves a state and no counter, and poseTimes without a pose leaves neither.
INSTANTIATE_TEST_SUITE_P(
    QuestRows, RowToAchievement,
    ::testing::Values(
        RowCase{"getWado", [](QuestData::QuestInfo& q) { q.Wado = q.characterGet = true; q.characterTimes = 2; }, {}, {{"getWado", 2}}},
        RowCase{"loseTuli", [](QuestData::QuestInfo& q) { q.Tuli = q.characterLose = true; q.characterTimes = 1; }, {}, {{"loseTuli", 1}}},
        RowCase{"both riders boarding",
                [](QuestData::QuestInfo& q) { q.Wado = q.Tuli = q.characterGet = true; q.characterTimes = 3; },
                {},
                {{"getWado", 3}, {"getTuli", 3}}},
        RowCase{"riders aboard",
                [](QuestData::QuestInfo& q) { q.Wado = q.Tuli = true; q.metersNeeded = 1500; },
                {"withWado", "withTuli"},
                {{"distance", 1500}}},
        RowCase{"all four poses",
                [](QuestData::QuestInfo& q) { q.pose0 = q.pose1 = q.pose2 = q.pose3 = true; q.poseTimes = 5; },
                {"anyPose"},
                {{"poses", 5}}},
        RowCase{"two poses", [](QuestData::QuestInfo& q) { q.pose1 = q.pose3 = true; q.poseTimes = 4; }, {"pose13"}, {{"poses", 4}}},
        RowCase{"three poses", [](QuestData::QuestInfo& q) { q.pose0 = q.pose1 = q.pose2 = true; q.poseTimes = 9; }, {"pose012"},
                {{"poses", 9}}},
        RowCase{"pose without a count", [](QuestData::QuestInfo& q) { q.pose2 = true; q.coinsNeeded = 10; }, {"pose2"}, {{"coins", 10}}},
        RowCase{"a count without poses", [](QuestData::QuestInfo& q) { q.poseTimes = 5; q.turnNeeded = 2; }, {}, {{"turns", 2}}},
        RowCase{"every state and goal",
                [](QuestData::QuestInfo& q) {
                    // Fixes the order of both lists, which does not depend on the order of these
                    // assignments: states run reverse, jumping, rider, pose, and counters
                    // distance, coins, degrees, turns, poses.
                    q.inReverse = q.jumping = q.Wado = q.pose0 = true;
                    q.metersNeeded = 10;
                    q.coinsNeeded = 20;
                    q.turnDegrees = 540;
                    q.turnNeeded = 3;
                    q.poseTimes = 6;
                },
                {"reverse", "jumping", "withWado", "pose0"},
                {{"distance", 10}, {"coins", 20}, {"degrees", 540}, {"turns", 3}, {"poses", 6}}},
        RowCase{"negative targets count for nothing",
                [](QuestData::QuestInfo& q) { q.metersNeeded = -5;
                    q.turnDegrees = -180;
                    // characterTimes is left unset, so there is no getWado counter, and because
                    // characterGet is set the rider does not become a state either.
                    q.Wado = q.characterGet = true; },
                {},
                {}}),
    [](const ::testing::TestParamInfo<RowCase>& info) {
        // GoogleTest accepts letters, digits and underscores in these names, so "two poses"
        // becomes two_poses. Names must be unique, so two labels may not differ in punctuation
        // alone.
        std::string name;
        // isalnum is undefined for negative values, which a plain char can have; hence the cast.
        for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(QuestRowAchievement, ARowWithoutGoalsIsDoneAtOnce) {
    engine::World world;
    SGamePackageSaveNew r;
    QuestData::QuestInfo row;
    // A state is asked for and is not active, yet the achievement is done, as there is no counter
    // left to reach.
    row.jumping = true;
    r.AddQuestInfoToAchieve("Quest3", row);
    EXPECT_TRUE(Achieve::GetInstance()->checkAchievement("Quest3"));
}

TEST(QuestRowAchievement, DrawingARowThatIsActiveKeepsItsProgress) {
    engine::World world;
    SGamePackageSaveNew r;
    QuestData::QuestInfo row;
    row.metersNeeded = 100;
    Achieve& a = *Achieve::GetInstance();
    r.AddQuestInfoToAchieve("Quest3", row);
    a.incrementCounter("distance", 40);
    // Adding the same name again must not start its counter over: 40 of 100 remain.
    r.AddQuestInfoToAchieve("Quest3", row);
    EXPECT_EQ(a.GetAchievementCountersProgress("Quest3"), "40/100");
}

}  // namespace
