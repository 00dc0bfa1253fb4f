/*
 * Loads the quest table once per world and answers lookups by quest type, level and row. The
 * lookups return pointers into the table itself and nullptr for anything out of range, so callers
 * test the result instead of the index. TrUpdate() passes the quest descriptions to TrRegistry.
 */
#include "progress/QuestData.h"

#include <optional>

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"
#include "engine/scene/World.h"
#include "progress/TrRegistry.h"

namespace {
// The world's table, read on first use; a failed read is remembered too, so that a missing
// table costs one log line rather than one per call.
struct LoadedQuestData {
    bool tried = false;
    std::optional<QuestData> table;
};
}  // namespace

const QuestData* QuestData::Load() {
    auto& loaded = engine::World::current().service<LoadedQuestData>();
    if (!loaded.tried) {
        loaded.tried = true;
        if (auto text = engine::World::current().resources().loadText(kResource)) {
            QuestData table;
            // Parsed into a local table first: if the overlay fails, `loaded.table` stays empty
            // and Load() keeps returning nullptr.
            if (engine::json::overlay(table, *text, kResource)) loaded.table = std::move(table);
        } else {
            engine::log::error("QuestData: the quest table {} is missing", kResource);
        }
    }
    return loaded.table ? &*loaded.table : nullptr;
}

void QuestData::TrUpdate() {
    const std::string prefix = TrPrefix();
    TrRegistry::update(prefix, [&](const TrRegistry::Visit& visit) {
        // Rows without a description are skipped but still counted, so the text of row 4 is
        // offered as "QuestData4" even if row 3 is empty.
        for (std::size_t i = 0; i < quests.size(); ++i)
            if (!quests[i].description.empty()) visit(quests[i].description, prefix + std::to_string(i));
    });
}

const std::string* QuestData::iconFor(QuestType type) const {
    switch (type) {
        case QT_CHARACTER: return &characterIcon;
        case QT_DISTANCE: return &runIcon;
        case QT_COINS: return &coinsIcon;
        case QT_POSE: return &poseIcon;
        case QT_TURN: return &turnIcon;
        case QT_COMBO: return &comboIcon;
    }
    return nullptr;
}

const QuestData::RewardInfo* QuestData::rewardFor(int level) const {
    // With six rows, -1 and 6 give nullptr; level 0 passes the test and returns the first row.
    if (level < 0 || level >= static_cast<int>(rewards.size())) return nullptr;
    return &rewards[static_cast<std::size_t>(level)];
}

const QuestData::QuestInfo* QuestData::quest(int index) const {
    // The sign is tested first, so the cast to size_t below never wraps. The pointer is valid only
    // while `quests` is unchanged.
    if (index < 0 || index >= static_cast<int>(quests.size())) return nullptr;
    return &quests[static_cast<std::size_t>(index)];
}
