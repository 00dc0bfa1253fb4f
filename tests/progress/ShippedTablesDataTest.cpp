// The tables the game ships with: they load, hold what the screens rely on, and every text
// they name is translated into every language.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/scene/World.h"
#include "progress/Achieve.h"
#include "progress/ChestData.h"
#include "progress/QuestData.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/TranslationData.h"
#include "progress/TutorialData.h"
#include "progress/WorkshopData.h"

namespace {

// Reads the real content through the world's resources. A test loads its table first and calls
// expectQuietLoad after that, since the check covers only what has been logged up to then.
class ShippedTables : public ::testing::Test {
protected:
    // Declared before the capture, so messages from building the world are not counted against the
    // tables.
    engine::World world;
    engine::log::ScopedCapture log{false};

    // Nothing was logged while the tables were read.
    void expectQuietLoad() {
        // Turns each captured line into a failure of its own, so the output shows the message
        // itself rather than a count.
        for (const auto& line : log.lines()) ADD_FAILURE() << line.text;
    }

    // Every id is in the group's file with a source text and a text in each language, and the
    // group holds no text that the table does not use.
    void expectTranslated(const std::string& group, const std::vector<std::string>& ids) {
        // Read afresh from the folder, independent of any table the game code may have loaded.
        auto data = TranslationData::load(world.resources().root() / "languages");
        ASSERT_TRUE(data.has_value());
        std::set<std::string> used(ids.begin(), ids.end());
        // The set drops repeats: three ids with one pair alike give 2 against 3. Tables therefore
        // have to give each field its own id, even where two texts read the same.
        EXPECT_EQ(used.size(), ids.size()) << group << " uses an id twice";
        for (const std::string& id : ids) {
            // A null entry ends the helper at once, as the lines below dereference it. ASSERT
            // leaves only this helper, not the test that called it.
            const auto* source = data->OriginalText.find(id);
            ASSERT_NE(source, nullptr) << id;
            EXPECT_EQ(source->grougId, group) << id;
            EXPECT_FALSE(source->translation.empty()) << id;
            for (auto code : TranslationData::kLanguageCodes) {
                const TranslationData::Language* lang = data->language(code);
                ASSERT_NE(lang, nullptr) << code;
                const auto* e = lang->find(id);
                ASSERT_NE(e, nullptr) << id << " in " << code;
                EXPECT_FALSE(e->translation.empty()) << id << " in " << code;
            }
        }
        // The other direction: a text left in the group after its row was removed from the table
        // is reported here.
        for (const auto& e : data->OriginalText.translations) {
            if (e.grougId == group) {
                EXPECT_TRUE(used.count(e.stringId)) << e.stringId << " is not used by the table";
            }
        }
    }

    // The table file itself, for what the loaded record cannot show (array lengths).
    nlohmann::json raw(const std::string& resource) {
        auto text = world.resources().loadText(resource);
        EXPECT_TRUE(text.has_value()) << resource;
        // With no text an empty object is parsed instead, so a missing file shows as failed
        // expectations and not as a parse exception.
        return nlohmann::json::parse(text.value_or("{}"));
    }
};

TEST_F(ShippedTables, QuestTableHasEnoughQuestsOfEveryLevel) {
    const QuestData* t = QuestData::Load();
    ASSERT_NE(t, nullptr);
    expectQuietLoad();
    EXPECT_GE(t->quests.size(), 40u);
    std::map<int, int> perLevel;
    std::vector<std::string> ids;
    for (const auto& q : t->quests) {
        ++perLevel[q.questLevel];
        ids.push_back(q.description);
        EXPECT_GE(q.questType, QuestData::QT_CHARACTER) << q.description;
        EXPECT_LE(q.questType, QuestData::QT_COMBO) << q.description;
    }
    // Indexing the map adds a zero for a level without quests. After this loop levels 1 to 5 are
    // present in any case, so the size of 5 checked next can only be exceeded by a level outside
    // that range.
    for (int level = 1; level <= 5; ++level) EXPECT_GE(perLevel[level], 6) << "level " << level;
    EXPECT_EQ(perLevel.size(), 5u) << "only levels 1-5";
    // Rewards are indexed by level, not from zero. Each level is compared with the one below it,
    // and the check on level 1 after the loop makes all of them positive.
    for (int level = 2; level <= 5; ++level) {
        EXPECT_GT(t->rewards[level].coinsReward, t->rewards[level - 1].coinsReward) << level;
        EXPECT_GT(t->rewards[level].coinsBuy, t->rewards[level - 1].coinsBuy) << level;
    }
    EXPECT_GT(t->rewards[1].coinsReward, 0);
    for (const std::string* icon : {&t->runIcon, &t->comboIcon, &t->characterIcon, &t->turnIcon, &t->poseIcon,
                                    &t->coinsIcon})
        EXPECT_FALSE(icon->empty());
    expectTranslated("QuestData", ids);
}

TEST_F(ShippedTables, EveryQuestHasAGoalAndTheGoalsCoverEveryKind) {
    const QuestData* t = QuestData::Load();
    ASSERT_NE(t, nullptr);
    // A local record is enough: the achievement it adds is looked up in the shared Achieve
    // instance under the name passed in.
    SGamePackageSaveNew r;
    std::set<std::string> counters, states;
    bool multiRound = false;
    for (std::size_t i = 0; i < t->quests.size(); ++i) {
        // A name per row keeps the quests apart, so each lookup finds the achievement made from
        // that row.
        const std::string name = "Quest" + std::to_string(i);
        r.AddQuestInfoToAchieve(name, t->quests[i]);
        const Achievement* a = Achieve::GetInstance()->findAchievement(name);
        ASSERT_NE(a, nullptr);
        // A quest without counters would be done the moment it is drawn.
        EXPECT_FALSE(a->counters.empty()) << name;
        // Names are gathered over all quests, since the checks below ask whether some quest uses
        // them, not which one.
        for (const auto& [counter, c] : a->counters) counters.insert(counter);
        states.insert(a->states.begin(), a->states.end());
        multiRound = multiRound || t->quests[i].multiRound;
    }
    for (const char* c : {"distance", "coins", "degrees", "turns", "poses", "getWado", "getTuli", "loseWado",
                          "loseTuli"})
        EXPECT_TRUE(counters.count(c)) << "no quest counts " << c;
    for (const char* s : {"reverse", "jumping", "withWado", "withTuli", "anyPose"})
        EXPECT_TRUE(states.count(s)) << "no quest needs " << s;
    // Poses are told by the length of the state name, five characters for one and six for a pair.
    // None of the states listed above has that length, so they cannot satisfy these checks by
    // accident. A new state with five or six letters would.
    EXPECT_TRUE(std::any_of(states.begin(), states.end(), [](const std::string& s) { return s.size() == 5; }))
        << "no quest of a single pose";
    EXPECT_TRUE(std::any_of(states.begin(), states.end(), [](const std::string& s) { return s.size() == 6; }))
        << "no quest of a pair of poses";
    EXPECT_TRUE(multiRound);
}

TEST_F(ShippedTables, ReplacingQuestsReachesEveryRow) {
    const QuestData* t = QuestData::Load();
    ASSERT_NE(t, nullptr);
    // Works on the shared record, whose three slots are filled with quests before the first
    // removal.
    SGamePackageSaveNew& r = *SGamePackageSaveNew::GetInstance();
    std::set<int> seen;
    // Slots are replaced in turn, so each is replaced as often as there are rows: 40 quests give
    // 120 removals, 40 per slot. The slots are read before each removal, so a quest counts once it
    // has been on display.
    for (std::size_t n = 0; n < 3 * t->quests.size(); ++n) {
        for (const auto& slot : r.questProgress) {
            ASSERT_NE(t->quest(slot.index), nullptr) << slot.index;
            seen.insert(slot.index);
        }
        r.RemoveQuest(static_cast<int>(n % 3));
    }
    EXPECT_EQ(seen.size(), t->quests.size());
    expectQuietLoad();
}

TEST_F(ShippedTables, ChestTableHasTheKeyedChestsTheDailyChestAndEveryCart) {
    const ChestData* t = ChestData::Load();
    ASSERT_NE(t, nullptr);
    expectQuietLoad();
    // Stops the test early, because the comparison at the end indexes chests 0 to 4 directly.
    ASSERT_GE(t->chest.size(), 6u);
    ASSERT_EQ(t->items.size(), ChestData::kMaxItems);  // one piece kind per cart
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < t->items.size(); ++i) {
        ids.push_back(t->items[i].title);
        EXPECT_FALSE(t->items[i].cardImage.empty()) << i;
        // The first item is compared with 0 and each later one with its predecessor, so the
        // amounts must be positive and strictly rising.
        EXPECT_GT(t->items[i].amountToUnlock, i ? t->items[i - 1].amountToUnlock : 0) << i;
    }
    for (std::size_t j = 0; j < t->chest.size(); ++j) {
        const auto& c = t->chest[j];
        ids.push_back(c.title);
        // Needed beside the next check, because all_of is true for an empty list.
        EXPECT_FALSE(c.itemsPerPack.empty()) << j;
        EXPECT_TRUE(std::all_of(c.itemsPerPack.begin(), c.itemsPerPack.end(), [](int p) { return p > 0; })) << j;
        EXPECT_GT(c.hoursToOpen, 0) << j;
    }
    // Only chests 0 to 4 have to rise in hours and cards. Those from index 5 on are held to the
    // general checks above and may take any place in the scale.
    for (int j = 1; j <= 4; ++j) {
        EXPECT_GT(t->chest[j].hoursToOpen, t->chest[j - 1].hoursToOpen) << j;
        EXPECT_GT(t->chest[j].cardCount(), t->chest[j - 1].cardCount()) << j;
    }
    expectTranslated("ChestData", ids);
}

TEST_F(ShippedTables, WorkshopTableHasFiveLevelsPerPowerUpAtRisingPrices) {
    const WorkshopData* t = WorkshopData::Load();
    ASSERT_NE(t, nullptr);
    expectQuietLoad();
    const nlohmann::json file = raw(WorkshopData::kResource);
    // Filled in numbering order: for each power-up its title and then its levels, after that title
    // and description of each rider. With five levels Turbo takes 0 to 5, Magnet 18 to 23 and the
    // riders 24 to 27. Adding or moving a field shifts all numbers behind it.
    std::vector<std::string> ids;
    const std::pair<const char*, const WorkshopData::Levels*> powers[] = {
        {"Turbo", &t->TurboLevels}, {"BulletTime", &t->BulletTimeLevels},
        {"StartTurbo", &t->StartTurboLevels}, {"Magnet", &t->MagnetLevels}};
    // Runs parallel to powers; the two lists are walked with the same index and must keep the same
    // order.
    const std::string* titles[] = {&t->TurboTitle, &t->BulletTimeTitle, &t->StartTurboTitle, &t->MagnetTitle};
    for (std::size_t p = 0; p < 4; ++p) {
        const std::string key = std::string(powers[p].first) + "Levels";
        ASSERT_TRUE(file.contains(key)) << key;
        EXPECT_EQ(file[key].size(), WorkshopData::kLevels) << key;
        ids.push_back(*titles[p]);
        // Starts again for each power-up. Equal neighbouring prices pass, only a drop fails.
        int previous = 0;
        for (const auto& level : *powers[p].second) {
            ids.push_back(level.PanelDescription);
            EXPECT_GE(level.PanelBuyNuts, previous) << key;
            EXPECT_GE(level.PanelBuyNuts, 0) << key;
            previous = level.PanelBuyNuts;
        }
    }
    for (const auto* rider : {&t->TuliData, &t->WadoData}) {
        ids.push_back(rider->Title);
        ids.push_back(rider->PanelDescription);
        EXPECT_GT(rider->PanelBuyNuts, 0);
    }
    // The ids follow the order in which the texts are numbered.
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], "WorkshopData" + std::to_string(i));
    expectTranslated("WorkshopData", ids);
}

TEST_F(ShippedTables, TutorialHasOneStepPerHintTheGameShows) {
    const TutorialData* t = TutorialData::Load();
    ASSERT_NE(t, nullptr);
    expectQuietLoad();
    const TutorialData::TutorialFlag used[] = {
        TutorialData::COLISION, TutorialData::CHARCO,    TutorialData::GIRO,   TutorialData::ESCAPA,
        TutorialData::TRUCOS,   TutorialData::GRINDEA,   TutorialData::MEJORAS, TutorialData::PERSONAJE,
        TutorialData::LLAVE,    TutorialData::COFRES,    TutorialData::DESBLOQUEA, TutorialData::CARRO};
    // One step for each of the twelve flags, together with the total of twelve below, leaves no
    // room for a step with another flag.
    for (auto flag : used)
        EXPECT_EQ(std::count_if(t->tutorial.begin(), t->tutorial.end(),
                                [&](const TutorialData::TutorialStep& s) { return s.StepFlag == flag; }),
                  1)
            << flag;
    EXPECT_EQ(t->tutorial.size(), std::size(used));  // nothing for hints that are never shown

    // Upper and bottom texts go into one list, so an id shared between any two of these fields
    // fails as a repeat.
    std::vector<std::string> ids;
    for (const auto& s : t->tutorial) {
        EXPECT_FALSE(s.Image.empty()) << s.StepFlag;
        ASSERT_FALSE(s.UpperText.empty()) << s.StepFlag;
        ASSERT_FALSE(s.BottomText.empty()) << s.StepFlag;
        ids.push_back(s.UpperText);
        ids.push_back(s.BottomText);
    }
    expectTranslated("TutorialData", ids);
}

}  // namespace
