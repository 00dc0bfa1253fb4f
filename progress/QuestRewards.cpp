#include "progress/QuestRewards.h"

#include "engine/core/TextFormat.h"
#include "progress/Achieve.h"
#include "progress/QuestData.h"
#include "progress/RunTally.h"
#include "progress/SGamePackageSaveNew.h"

namespace quests {

namespace {
int rowOf(int slot) { return SGamePackageSaveNew::GetInstance()->questProgress[static_cast<std::size_t>(slot)].index; }
}  // namespace

int rewardOf(int slot) {
    if (slot < 0 || slot > 2) return 0;
    const QuestData* table = QuestData::Load();
    const QuestData::QuestInfo* quest = table ? table->quest(rowOf(slot)) : nullptr;
    const QuestData::RewardInfo* reward = quest ? table->rewardFor(quest->questLevel) : nullptr;
    return reward ? reward->coinsReward : 0;
}

bool isDone(int slot) {
    if (slot < 0 || slot > 2) return false;
    return Achieve::GetInstance()->checkAchievement("Quest" + engine::formatInt(rowOf(slot)));
}

int pay(int slot) {
    const int nuts = rewardOf(slot);
    SGamePackageSaveNew::GetInstance()->player_nuts += nuts;
    RunTally& tally = RunTally::of(engine::World::current());
    tally.questsPaid += 1;
    tally.questNuts += nuts;
    return nuts;
}

int payPending(std::array<bool, 3> alreadyPaid) {
    int paid = 0;
    // Removing a slot moves the later ones up: the slot is looked at again, with the marks
    // moved up alongside their quests. The quest drawn into the last slot is new to the
    // player and waits for the next run.
    int slot = 0;
    int looked = 0;
    while (slot < 3 && looked < 3) {
        if (alreadyPaid[static_cast<std::size_t>(slot)] || !isDone(slot)) {
            ++slot;
            ++looked;
            continue;
        }
        pay(slot);
        SGamePackageSaveNew::GetInstance()->RemoveQuest(slot);
        ++paid;
        ++looked;
        for (int i = slot; i < 2; ++i) alreadyPaid[static_cast<std::size_t>(i)] = alreadyPaid[static_cast<std::size_t>(i + 1)];
        alreadyPaid[2] = true;
    }
    return paid;
}

}  // namespace quests
