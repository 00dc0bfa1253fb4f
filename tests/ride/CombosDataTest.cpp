/*
 * Checks the combo table: finding tags and final names, choosing the score for the rider count,
 * loading from JSON and renaming entries for translation. A final lookup takes the tricks, a list
 * index, the rider count and the recorded power-ups; it returns the name and leaves the points in
 * the table's score, where a miss keeps the earlier value. The nine lists are reached through
 * comboOrder, which holds pointers with the pose lists first and the jumps without a pose last, at
 * index 8. The last two tests walk the shipped table and its texts instead of a small one.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <fstream>
#include <filesystem>

#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/scene/World.h"
#include "ride/CombosData.h"

using CE = ComboEnum;
using PT = DataGame::powerUpType;
using Combo = CombosData::Combo;

namespace {

// Power-ups and points may be left out, as tag entries need no score.
Combo combo(std::string name, std::vector<CE> tricks, std::vector<PT> powers = {}, int one = 0, int two = 0,
            int three = 0) {
    return Combo{std::move(name), std::move(tricks), std::move(powers), one, two, three};
}

// A small table: tags and finals of forward jumps, one pose list.
CombosData smallTable() {
    // Positions matter in this table: a later test swaps entries 3 and 8 of the first list, and
    // others count its nine entries. The entry with two power-ups stands before the single magnet,
    // so a tag lookup has to pass it over.
    CombosData t;
    t.withoutPose = {
        combo("jump", {CE::CE_JUMP}, {}, 10, 15, 20),
        combo("back", {CE::CE_JUMP_BACKWARD}, {}, 15, 20, 30),
        combo("spin180", {CE::CE_TURN_180}),
        combo("jump180", {CE::CE_JUMP, CE::CE_TURN_180}, {}, 20, 25, 40),
        combo("up_fwd", {CE::CE_UP, CE::CE_JUMP}),
        combo("up_back", {CE::CE_UP, CE::CE_JUMP_BACKWARD}),
        combo("turbo_and_magnet", {}, {PT::PT_TURBO_INVENCIBILITY, PT::PT_MAGNETISM}),
        combo("magnet", {}, {PT::PT_MAGNETISM}),
        combo("magnet_jump180", {CE::CE_TURN_180, CE::CE_JUMP}, {PT::PT_MAGNETISM, PT::PT_BULLET_TIME}, 50, 60, 70),
    };
    t.poseDisco = {combo("disco", {CE::CE_UP, CE::CE_JUMP}, {}, 30, 40, 50),
                   combo("disco180", {CE::CE_JUMP, CE::CE_TURN_180, CE::CE_UP}, {}, 60, 70, 80)};
    return t;
}

}  // namespace

TEST(CombosData, TagNamesOfTricksPosesAndPowerUps) {
    CombosData t = smallTable();
    // A direction is looked up with itself as the second argument. A pose needs the direction
    // beside it, since up has one entry for forward jumps and one for backward ones.
    EXPECT_EQ(t.getNameComboTag(CE::CE_JUMP, CE::CE_JUMP), "jump");
    EXPECT_EQ(t.getNameComboTag(CE::CE_JUMP_BACKWARD, CE::CE_JUMP_BACKWARD), "back");
    EXPECT_EQ(t.getNameComboTag(CE::CE_TURN_180, CE::CE_JUMP), "spin180");
    EXPECT_EQ(t.getNameComboTag(CE::CE_UP, CE::CE_JUMP), "up_fwd");
    EXPECT_EQ(t.getNameComboTag(CE::CE_UP, CE::CE_JUMP_BACKWARD), "up_back");
    // No entry pairs down with a forward jump, and none holds a 720 turn; a missing tag comes back
    // as an empty name.
    EXPECT_EQ(t.getNameComboTag(CE::CE_DOWN, CE::CE_JUMP), "");
    EXPECT_EQ(t.getNameComboTag(CE::CE_TURN_720, CE::CE_JUMP), "");

    EXPECT_EQ(t.getNamePowerUpTag(PT::PT_MAGNETISM), "magnet");  // a two-power-up entry is no tag
    EXPECT_EQ(t.getNamePowerUpTag(PT::PT_TURBO_INVENCIBILITY), "");
}

TEST(CombosData, FinalNameMatchesTheSameTricksInAnyOrderAndSetsTheScore) {
    CombosData t = smallTable();
    const std::vector<PT> none;
    // Index 0 is the disco list. Its entry is written jump, turn, up and still matches jump, up,
    // turn; one rider gives 60.
    EXPECT_EQ(t.getNameComboFinal({CE::CE_JUMP, CE::CE_UP, CE::CE_TURN_180}, 0, 1, none), "disco180");
    EXPECT_EQ(t.getCurrentScore(), 60);
    EXPECT_EQ(t.getNameComboFinal({CE::CE_JUMP, CE::CE_UP}, 0, 3, none), "disco");
    EXPECT_EQ(t.getCurrentScore(), 50);
    EXPECT_EQ(t.getNameComboFinal({CE::CE_JUMP, CE::CE_TURN_180}, 8, 2, none), "jump180");
    EXPECT_EQ(t.getCurrentScore(), 25);

    // No match: empty name, the last score stays.
    EXPECT_EQ(t.getNameComboFinal({CE::CE_JUMP_BACKWARD, CE::CE_TURN_180}, 8, 1, none), "");
    EXPECT_EQ(t.getNameComboFinal({CE::CE_JUMP, CE::CE_DOWN}, 0, 1, none), "");
    EXPECT_EQ(t.getCurrentScore(), 25);
    // A rider count outside 1-3 keeps the score too.
    EXPECT_EQ(t.getNameComboFinal({CE::CE_JUMP}, 8, 4, none), "jump");
    EXPECT_EQ(t.getCurrentScore(), 25);
    // Entries without tricks (power-up tags) never win.
    EXPECT_EQ(t.getNameComboFinal({}, 8, 1, none), "");
}

TEST(CombosData, RecordedPowerUpMustBeNamedButEntriesWithPowerUpsPassWhenNoneIsRecorded) {
    CombosData t = smallTable();
    // jump180 comes first but names no power-up, so a recorded one rules it out. magnet_jump180
    // names two, and either of them is enough; a power-up that neither entry names gives no name
    // at all.
    EXPECT_EQ(t.getNameComboFinal({CE::CE_JUMP, CE::CE_TURN_180}, 8, 1, {PT::PT_MAGNETISM}), "magnet_jump180");
    EXPECT_EQ(t.getNameComboFinal({CE::CE_JUMP, CE::CE_TURN_180}, 8, 1, {PT::PT_BULLET_TIME}), "magnet_jump180");
    EXPECT_EQ(t.getNameComboFinal({CE::CE_JUMP, CE::CE_TURN_180}, 8, 1, {PT::PT_TURBO_START}), "");
    EXPECT_EQ(t.getNameComboFinal({CE::CE_JUMP}, 8, 1, {PT::PT_MAGNETISM}), "");

    // With nothing recorded the first entry holding the tricks wins, power-up or not.
    std::swap(t.withoutPose[3], t.withoutPose[8]);
    EXPECT_EQ(t.getNameComboFinal({CE::CE_JUMP, CE::CE_TURN_180}, 8, 1, {}), "magnet_jump180");
}

TEST(CombosData, UnknownListIsReportedNotRead) {
    CombosData t = smallTable();
    engine::log::ScopedCapture capture(false);
    // Valid indexes run from 0 to 8. 9 and -1 lie just outside; each is logged and gives an empty
    // name.
    EXPECT_EQ(t.getNameComboFinal({CE::CE_JUMP}, 9, 1, {}), "");
    EXPECT_EQ(t.getNameComboFinal({CE::CE_JUMP}, -1, 1, {}), "");
    EXPECT_EQ(capture.count(engine::log::Level::Error, "no combo list"), 2u);
}

TEST(CombosData, TextUpdateNamesEveryEntryByListAndPosition) {
    // The registration writes the group's texts into the content's translation table: work on
    // a content folder of our own.
    namespace fs = std::filesystem;
    // The process id keeps test runs side by side apart, and clearing first drops what an earlier
    // run with the same id may have left.
    fs::path content = fs::temp_directory_path() / ("kipu-combos-tr-" + std::to_string(::getpid()));
    fs::remove_all(content);
    fs::create_directories(content / "languages");
    engine::World world;
    // TrUpdate reaches the folder through the world's resources, so the service must point at the
    // private folder before the call.
    world.setService(std::make_unique<engine::Resources>(content));
    CombosData t = smallTable();
    t.poseArtist = {combo("a", {CE::CE_JUMP_BACKWARD, CE::CE_RIGHT})};
    EXPECT_EQ(t.TrPrefix(), "CombosData");
    t.TrUpdate();
    std::ifstream group(content / "languages" / "CombosData.json");
    std::string written((std::istreambuf_iterator<char>(group)), {});
    EXPECT_NE(written.find("\"source\": \"disco\""), std::string::npos) << written;
    // The text has been read already, and removing the folder before the ASSERT means that a
    // failure there cannot leave it behind.
    fs::remove_all(content);
    ASSERT_EQ(t.comboOrder.size(), 9u);
    EXPECT_EQ(t.comboOrder[0], &t.poseDisco);
    EXPECT_EQ(t.comboOrder[7], &t.poseArtist);
    EXPECT_EQ(t.comboOrder[8], &t.withoutPose);
    // An id joins the prefix, the list's index in comboOrder and the entry's position: disco180 is
    // the second entry of list 0, hence 0_1.
    EXPECT_EQ(t.poseDisco[1].name, "CombosData_0_1");
    EXPECT_EQ(t.poseArtist[0].name, "CombosData_7_0");
    EXPECT_EQ(t.withoutPose[8].name, "CombosData_8_8");
}

TEST(CombosData, CopyLooksUpItsOwnLists) {
    CombosData original = smallTable();
    // Fills comboOrder before the copy is made. Its pointers lead to this object's own lists, so
    // copying them as they are would make the copy search the original and find disco.
    original.crossList();
    CombosData copy(original);
    copy.poseDisco[0].name = "copied";
    EXPECT_EQ(copy.getNameComboFinal({CE::CE_JUMP, CE::CE_UP}, 0, 1, {}), "copied");
    EXPECT_EQ(original.getNameComboFinal({CE::CE_JUMP, CE::CE_UP}, 0, 1, {}), "disco");
    CombosData assigned;
    assigned = copy;
    // Emptying the source shows that the assigned table searches its own lists too.
    copy.poseDisco.clear();
    EXPECT_EQ(assigned.getNameComboFinal({CE::CE_JUMP, CE::CE_UP}, 0, 1, {}), "copied");
}

TEST(CombosData, JsonOverlayAcceptsNamesOrNumbersAndABadFileChangesNothing) {
    CombosData t = smallTable();
    ASSERT_TRUE(t.loadFromJson(R"({"poseSleep": [{"name": "nap", "comboArray": ["CE_JUMP", 5],
                                                   "powerUp": ["PT_MAGNETISM", 2], "oneCharacter": 1,
                                                   "twoCharacter": 2, "thirdCharacter": 3}],
                                   "score": 7})"));
    ASSERT_EQ(t.poseSleep.size(), 1u);
    // Names and numbers may mix in one array: 5 is read as CE_RIGHT, and 2 among the power-ups as
    // PT_BULLET_TIME.
    EXPECT_EQ(t.poseSleep[0].comboArray, (std::vector<CE>{CE::CE_JUMP, CE::CE_RIGHT}));
    EXPECT_EQ(t.poseSleep[0].powerUp, (std::vector<PT>{PT::PT_MAGNETISM, PT::PT_BULLET_TIME}));
    EXPECT_EQ(t.poseSleep[0].thirdCharacter, 3);
    EXPECT_EQ(t.score, 7);
    EXPECT_EQ(t.withoutPose.size(), 9u);  // lists the file does not name stay
    EXPECT_EQ(t.getNameComboFinal({CE::CE_RIGHT, CE::CE_JUMP}, 3, 1, {PT::PT_MAGNETISM}), "nap");

    engine::log::ScopedCapture capture(false);
    // All but the first text empty poseSleep ahead of the bad value, so a loader that applied
    // values while reading would leave that list with no entry. Its size staying at 1 shows that
    // nothing was applied.
    const char* bad[] = {
        "[1, 2]",
        R"({"poseSleep": [], "withoutPose": [{"comboArray": ["CE_SOMERSAULT"]}]})",
        R"({"poseSleep": [], "withoutPose": [{"comboArray": [13]}]})",
        R"({"poseSleep": [], "withoutPose": [{"comboArray": "CE_JUMP"}]})",
        R"({"poseSleep": [], "withoutPose": [{"powerUp": ["PT_JETPACK"]}]})",
        R"({"poseSleep": [], "score": "high"})",
    };
    for (const char* text : bad) {
        EXPECT_FALSE(t.loadFromJson(text)) << text;
        EXPECT_EQ(t.poseSleep.size(), 1u) << text;
        EXPECT_EQ(t.withoutPose.size(), 9u) << text;
    }
    EXPECT_EQ(capture.count(engine::log::Level::Error, "CombosData"), std::size(bad));
}

// --- the shipped table ----------------------------------------------------------------------

namespace {
const std::vector<PT> kTaggedPowerUps = {PT::PT_TURBO_START, PT::PT_TURBO_INVENCIBILITY, PT::PT_BULLET_TIME,
                                         PT::PT_MAGNETISM, PT::PT_TURBO_INVENCIBILITY_TURNCAR};
// The order gives the list index: up 0, down 1, left 2 and right 3 for forward jumps, and four
// more for backward ones.
const CE kPoses[] = {CE::CE_UP, CE::CE_DOWN, CE::CE_LEFT, CE::CE_RIGHT};
const CE kTurns[] = {CE::CE_TURN_180, CE::CE_TURN_360, CE::CE_TURN_540, CE::CE_TURN_720};
}  // namespace

TEST(CombosDataContent, ShippedTableNamesEveryTagAndEveryJump) {
    engine::World world;
    CombosData t;
    engine::log::ScopedCapture capture(false);
    ASSERT_TRUE(t.loadFromResource("combos"));
    EXPECT_EQ(t.score, 0);

    // The file already holds the positional ids.
    CombosData renamed(t);
    // Renaming the copy yields the ids that the positions call for. Comparing them with the loaded
    // names catches an entry that was moved or inserted without new ids.
    renamed.TrUpdate();
    renamed.crossList();
    t.crossList();
    for (std::size_t list = 0; list < 9; ++list) {
        ASSERT_FALSE(t.comboOrder[list]->empty()) << list;
        for (std::size_t e = 0; e < t.comboOrder[list]->size(); ++e)
            EXPECT_EQ((*t.comboOrder[list])[e].name, (*renamed.comboOrder[list])[e].name);
    }

    for (CE direction : {CE::CE_JUMP, CE::CE_JUMP_BACKWARD}) {
        EXPECT_NE(t.getNameComboTag(direction, direction), "");
        for (CE pose : kPoses) EXPECT_NE(t.getNameComboTag(pose, direction), "") << static_cast<int>(pose);
    }
    for (CE turn : kTurns) EXPECT_NE(t.getNameComboTag(turn, CE::CE_JUMP), "") << static_cast<int>(turn);
    for (PT p : kTaggedPowerUps) EXPECT_NE(t.getNamePowerUpTag(p), "") << DataGame::powerUpTypeName(p);

    // Every jump a player can land has a name and pays more with more riders aboard.
    std::vector<std::vector<PT>> recorded = {{}};
    // The list starts with an empty set, so each jump is tried with no power-up and then with each
    // of the five on its own.
    for (PT p : kTaggedPowerUps) recorded.push_back({p});
    int checked = 0;
    for (CE direction : {CE::CE_JUMP, CE::CE_JUMP_BACKWARD}) {
        // -1 stands for no pose, and in the next loop for no turn; that trick is then left out of
        // the list.
        for (int pose = -1; pose < 4; ++pose) {
            for (int turn = -1; turn < 4; ++turn) {
                std::vector<CE> list = {direction};
                if (pose >= 0) list.push_back(kPoses[pose]);
                if (turn >= 0) list.push_back(kTurns[turn]);
                // Left on a backward jump gives 4 + 2 = 6; without a pose the index is 8 for both
                // directions.
                int index = pose < 0 ? 8 : (direction == CE::CE_JUMP_BACKWARD ? 4 : 0) + pose;
                for (const auto& powers : recorded) {
                    int scores[3];
                    for (int riders = 1; riders <= 3; ++riders) {
                        // A miss keeps the old score, so without this reset it could pass on the
                        // points of the lookup before. -1 fails the check for more than 0.
                        t.score = -1;
                        EXPECT_NE(t.getNameComboFinal(list, index, riders, powers), "")
                            << "list " << index << " size " << list.size();
                        scores[riders - 1] = t.score;
                    }
                    EXPECT_GT(scores[0], 0);
                    EXPECT_LT(scores[0], scores[1]);
                    EXPECT_LT(scores[1], scores[2]);
                    ++checked;
                }
            }
        }
    }
    // Two directions, five pose choices, five turn choices and six power-up choices make 300
    // jumps, so a loop cut short would be noticed.
    EXPECT_EQ(checked, 2 * 5 * 5 * 6);
    EXPECT_EQ(capture.count(engine::log::Level::Error, ""), 0u);
}

TEST(CombosDataContent, EveryComboNameHasItsTextInElevenLanguages) {
    engine::World world;
    CombosData t;
    ASSERT_TRUE(t.loadFromResource("combos"));
    auto text = world.resources().loadText("languages/CombosData");
    ASSERT_TRUE(text.has_value());
    nlohmann::json doc = nlohmann::json::parse(*text);
    EXPECT_EQ(doc.at("group"), "CombosData");

    std::set<std::string> ids;
    for (const auto& entry : doc.at("texts")) {
        std::string id = entry.at("id");
        // insert reports false for an id that is already in the set.
        EXPECT_TRUE(ids.insert(id).second) << "duplicate " << id;
        EXPECT_FALSE(entry.at("source").get<std::string>().empty()) << id;
        for (const char* lang : {"es", "en", "pt", "ru", "tk", "fr", "de", "it", "ja", "ko", "zh"})
            EXPECT_FALSE(entry.value(lang, std::string()).empty()) << id << " " << lang;
    }
    t.crossList();
    std::size_t names = 0;
    for (auto* list : t.comboOrder)
        for (const Combo& c : *list) {
            EXPECT_TRUE(ids.count(c.name)) << c.name;
            ++names;
        }
    // Each entry's name was found among the ids; equal counts then rule out texts that no entry
    // uses and names shared by two entries.
    EXPECT_EQ(ids.size(), names);
}
