// The record's three quest slots: drawing, replacing and resetting quests, and turning each
// active quest into an achievement of the engine.
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "progress/Achieve.h"
#include "progress/QuestData.h"
#include "progress/SGamePackageSaveNew.h"

namespace {

std::string questName(int index) { return "Quest" + std::to_string(index); }

// The next level of the walk: 1, 2, 3, 4, 5, 1, ... A level far outside that range (a
// damaged row) goes straight back to 1 rather than counting its way there.
int nextLevel(int level) { return (level >= 5 || level < -1) ? 1 : level + 1; }

// "anyPose" for all four poses, else "pose" and the digits of the poses that count.
std::string poseState(const QuestData::QuestInfo& q) {
    if (q.pose0 && q.pose1 && q.pose2 && q.pose3) return "anyPose";
    std::string state = "pose";
    if (q.pose0) state += '0';
    if (q.pose1) state += '1';
    if (q.pose2) state += '2';
    if (q.pose3) state += '3';
    return state;
}

}  // namespace

int SGamePackageSaveNew::GetNextQuest(int from_index, int looking_for_level) {
    const QuestData* data = QuestData::Load();
    if (!data) return 0;
    const auto& quests = data->quests;
    const int count = static_cast<int>(quests.size());

    int level = looking_for_level;
    // A start past the last row is the same as having passed it.
    int row = from_index < 0 ? 0 : (from_index > count ? count : from_index);
    // The rest of the table at the level asked for, then whole passes at the following
    // levels. Six whole passes reach each of the levels 1-5 whatever level the walk started
    // from, so a table without such a row ends the search here.
    for (int pass = 0; pass <= 6; ++pass) {
        for (; row < count; ++row)
            if (quests[static_cast<std::size_t>(row)].questLevel == level) return row;
        row = 0;
        level = nextLevel(level);
    }
    engine::log::error("GetNextQuest: the quest table has no quest of level 1 to 5; row 0 is used");
    return 0;
}

void SGamePackageSaveNew::AddQuestInfoToAchieve(const std::string& questName, const QuestData::QuestInfo& q) {
    // Riders that the quest counts boarding or leaving need not be aboard; otherwise a rider
    // named by the quest must be aboard while it progresses.
    const bool countsRiders = q.characterGet || q.characterLose;
    std::vector<std::string> states;
    if (q.inReverse) states.emplace_back("reverse");
    if (q.jumping) states.emplace_back("jumping");
    if (q.Wado && !countsRiders) states.emplace_back("withWado");
    if (q.Tuli && !countsRiders) states.emplace_back("withTuli");
    if (q.anyPoseFlag()) states.push_back(poseState(q));

    Achieve& achieve = *Achieve::GetInstance();
    achieve.defineAchievement(questName, q.description, states);

    auto counter = [&](const char* name, float target) {
        if (target > 0) achieve.defineCounter(questName, name, 0, Counter::ACTIVE_IF_GREATER_OR_EQUALS_TO, target);
    };
    const auto riderTimes = [&](bool rider, bool counted) {
        return rider && counted ? static_cast<float>(q.characterTimes) : 0.0f;
    };
    counter("distance", static_cast<float>(q.metersNeeded));
    counter("coins", static_cast<float>(q.coinsNeeded));
    counter("degrees", q.turnDegrees);
    counter("turns", static_cast<float>(q.turnNeeded));
    counter("getWado", riderTimes(q.Wado, q.characterGet));
    counter("getTuli", riderTimes(q.Tuli, q.characterGet));
    counter("loseWado", riderTimes(q.Wado, q.characterLose));
    counter("loseTuli", riderTimes(q.Tuli, q.characterLose));
    counter("poses", q.anyPoseFlag() ? static_cast<float>(q.poseTimes) : 0.0f);
}

void SGamePackageSaveNew::SetupActiveAchievements() {
    Achieve::GetInstance()->ClearDefinitions();
    const QuestData* data = QuestData::Load();
    if (!data) return;
    for (std::size_t slot = 0; slot < questProgress.size(); ++slot) {
        const int index = questProgress[slot].index;
        if (const QuestData::QuestInfo* row = data->quest(index)) {
            AddQuestInfoToAchieve(questName(index), *row);
        } else {
            // A record written against another table can name a row this one lacks. The
            // slot keeps it until the quest is replaced, but there is nothing to track.
            engine::log::error("Quest slot {} holds quest {}, which the quest table does not have", slot, index);
        }
    }
}

void SGamePackageSaveNew::RemoveQuest(int index) {
    if (index < 0 || index >= static_cast<int>(questProgress.size())) {
        engine::log::error("RemoveQuest: there is no quest slot {}", index);
        return;
    }
    const QuestData* data = QuestData::Load();
    if (!data) return;
    if (data->quests.empty()) {
        engine::log::error("RemoveQuest: the quest table has no quests to draw from");
        return;
    }

    // The next row after the last slot's row at its level; a last slot that names no row of
    // this table starts the walk afresh, as a new record does.
    const int last = questProgress.back().index;
    const QuestData::QuestInfo* lastRow = data->quest(last);
    const int next = lastRow ? GetNextQuest(last + 1, lastRow->questLevel) : GetNextQuest(0, 1);

    for (std::size_t slot = static_cast<std::size_t>(index); slot + 1 < questProgress.size(); ++slot)
        questProgress[slot] = std::move(questProgress[slot + 1]);
    QuestProgress& fresh = questProgress.back();
    fresh = QuestProgress{};
    fresh.startTime = nowText();
    fresh.index = next;
    fresh.isRandom = false;

    // The removed quest's achievement stays defined until the next rebuild; nothing reads it.
    if (const QuestData::QuestInfo* row = data->quest(next)) AddQuestInfoToAchieve(questName(next), *row);
}

void SGamePackageSaveNew::ResetQuest() {
    const QuestData* data = QuestData::Load();
    if (!data) return;
    for (const QuestProgress& slot : questProgress) {
        const QuestData::QuestInfo* row = data->quest(slot.index);
        if (!row) {
            engine::log::warning("ResetQuest: quest {} is not in the quest table; nothing to reset", slot.index);
            continue;
        }
        if (row->multiRound) continue;
        const std::string name = questName(slot.index);
        engine::log::info("Reset Quest " + name);
        Achieve::GetInstance()->ResetAchievementCounters(name);
    }
}

void SGamePackageSaveNew::drawFirstQuests() {
    // Each slot takes the next level-1 row after the previous slot's row.
    int from = 0;
    for (QuestProgress& slot : questProgress) {
        slot = QuestProgress{};
        slot.startTime = nowText();
        slot.index = GetNextQuest(from, 1);
        slot.isRandom = false;
        from = slot.index + 1;
    }
    SetupActiveAchievements();
}
