// The save record's file forms and the conversion of a legacy record.
#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/DateTimeText.h"
#include "engine/core/Log.h"
#include "progress/LegacySaveBinding.h"
#include "progress/Achieve.h"
#include "progress/QuestData.h"
#include "progress/ChestData.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/Translation.h"
#include "progress/WorkshopData.h"

namespace {
// The key under which Achieve holds a quest's counters: row 7 gives "Quest7".
// SetupActiveAchievements defines the achievements under the same spelling, so a change here has
// to be made there too, or counters are read and set under names nobody defined.
std::string questName(int index) { return "Quest" + std::to_string(index); }
}  // namespace

// Flattens the live quest counters and the catalogue counts into pairs of parallel lists. Entry i
// of a key list belongs to entry i of its value list, and post_load joins them again by that
// position, so both lists of a pair must be cleared and filled together.
void SGamePackageSaveNew::pre_save() {
    Achieve* achieve = Achieve::GetInstance();
    for (auto& slot : questProgress) {
        engine::OrderedMap<std::string, float> values;
        achieve->getAchievementValues(questName(slot.index), values);
        slot.questProgressKeys.clear();
        slot.questProgressValues.clear();
        for (auto& [name, value] : values) {
            slot.questProgressKeys.push_back(name);
            slot.questProgressValues.push_back(value);
        }
        // Moved only after the loop above has read the map; from here savedValues and the two
        // lists hold the same counters.
        slot.savedValues = std::move(values);
    }
    achievementAcquiredKeys.clear();
    achievementAcquiredValues.clear();
    for (auto& [key, count] : achievementAcquired) {
        achievementAcquiredKeys.push_back(key);
        achievementAcquiredValues.push_back(count);
    }
}

// Pushes saved counters into achievements that must already be defined, so it runs after
// SetupActiveAchievements, as in setSave.
void SGamePackageSaveNew::post_load() {
    // The catalogue counts do not depend on the quest table: restoring them always keeps the
    // next save from writing them away.
    if (achievementAcquired.empty()) {
        // Lists of unequal length are paired up to the shorter one: 3 keys and 2 values restore
        // two entries and drop the third key. If a key occurs twice, the later value wins.
        size_t n = std::min(achievementAcquiredKeys.size(), achievementAcquiredValues.size());
        for (size_t i = 0; i < n; ++i) achievementAcquired.insert_or_assign(achievementAcquiredKeys[i], achievementAcquiredValues[i]);
    }
    const QuestData* table = QuestData::Load();
    if (!table) return;
    Achieve* achieve = Achieve::GetInstance();
    for (auto& slot : questProgress) {
        if (slot.index < 0 || static_cast<size_t>(slot.index) >= table->quests.size()) continue;
        // Only multiRound quests get their counters back; they are the same ones that ResetQuest
        // leaves alone.
        if (!table->quests[static_cast<size_t>(slot.index)].multiRound) continue;
        // A filled map takes precedence over the lists. A legacy record arrives that way, because
        // applyLegacy writes savedValues directly and leaves the lists untouched.
        if (slot.savedValues.empty()) {
            size_t n = std::min(slot.questProgressKeys.size(), slot.questProgressValues.size());
            for (size_t i = 0; i < n; ++i)
                slot.savedValues.insert_or_assign(slot.questProgressKeys[i], slot.questProgressValues[i]);
        }
        for (auto& [counter, value] : slot.savedValues)
            achieve->setAchievementCounterValue(questName(slot.index), counter, value);
    }
}

// Takes ownership and returns a plain pointer to the record, which setCurrent now holds. The
// pointer is fetched before the move empties `save`, and it must not be null, since it is used
// without a check.
SGamePackageSaveNew* SGamePackageSaveNew::setSave(std::unique_ptr<SGamePackageSaveNew> save) {
    SGamePackageSaveNew* record = save.get();
    setCurrent(std::move(save));
    record->SetupActiveAchievements();
    record->post_load();
    return record;
}

// An unreadable text is not corrected here, so each call with it gives the time of that call.
engine::DateTime SGamePackageSaveNew::readDateTime(const std::string& text) {
    if (auto t = engine::parseDateTime(text)) return *t;
    engine::log::warning("Save: the date \"{}\" cannot be read; now is used instead", text);
    return now();
}

// Overlays the legacy values on this record: a field the legacy file lacks keeps what the record
// already had. Numbers are copied unchecked, so the caller runs keepInRange afterwards.
void SGamePackageSaveNew::applyLegacy(const LegacySave& legacy) {
    if (legacy.achievementAcquired) {
        achievementAcquired.clear();
        for (auto [key, count] : *legacy.achievementAcquired)
            achievementAcquired.insert_or_assign(static_cast<AchievementList>(key), count);
    }
    auto take = [](auto& field, const auto& value) {
        if (value) field = *value;
    };
    take(player_nuts, legacy.player_nuts);
    take(languageSystem, legacy.languageSystem);
    take(sfxVolumen, legacy.sfxVolumen);
    take(musicVolumen, legacy.musicVolumen);
    take(record_distance, legacy.record_distance);
    take(turboLevel, legacy.turboLevel);
    take(bulletTimeLevel, legacy.bulletTimeLevel);
    take(startTurboLevel, legacy.startTurboLevel);
    take(magnetLevel, legacy.magnetLevel);
    take(runningTuli, legacy.runningTuli);
    take(runningWado, legacy.runningWado);
    if (legacy.questProgress) {
        const auto& slots = *legacy.questProgress;
        if (slots.size() != questProgress.size())
            engine::log::warning("Save: the legacy record holds {} quest slots; {} are kept", slots.size(),
                                 questProgress.size());
        // Bounded by both sizes: with three slots here, a fourth legacy slot is ignored, and if
        // the legacy record has only two, the third slot here stays as it was.
        for (size_t i = 0; i < questProgress.size() && i < slots.size(); ++i) {
            QuestProgress& slot = questProgress[i];
            if (!slots[i]) {
                // A null slot keeps the new record's default slot.
                engine::log::warning("Save: legacy quest slot {} is empty", i);
                continue;
            }
            const auto& from = *slots[i];
            // A slot without a start time counts from now, as a freshly drawn quest does.
            slot.startTime = from.startTime ? *from.startTime : nowText();
            take(slot.index, from.index);
            slot.isRandom = false;
            // Cleared even when the legacy slot has no counters, so that none from the slot's
            // previous quest are credited to the new one.
            slot.savedValues.clear();
            if (from.savedValues)
                for (auto& [name, value] : *from.savedValues) slot.savedValues.insert_or_assign(name, value);
        }
    }
}

// Brings the fields into range in place and returns one line per correction, which load logs as a
// warning. An empty result means nothing was changed, and a second call straight after finds
// nothing to correct.
std::vector<std::string> SGamePackageSaveNew::keepInRange() {
    std::vector<std::string> fixes;
    // A value outside [low, high] goes to the nearer end, or to `reset` when one is given
    // (an index out of its table names nothing, so its nearest end would be a guess).
    auto clampInt = [&](const char* name, int& v, int low, int high, std::optional<int> reset = std::nullopt) {
        if (v >= low && v <= high) return;
        const int fixed = reset ? *reset : std::clamp(v, low, high);
        fixes.push_back(fmt::format("{} was {}; set to {}", name, v, fixed));
        v = fixed;
    };
    auto clampVolume = [&](const char* name, float& v) {
        // Tests for being inside the range, not outside it: NaN fails both comparisons and so goes
        // on to be replaced. 1.5 becomes 1 and -0.2 becomes 0.
        if (v >= 0.0f && v <= 1.0f) return;
        const float fixed = v > 1.0f ? 1.0f : 0.0f;  // NaN too goes to silence
        fixes.push_back(fmt::format("{} was {}; set to {}", name, v, fixed));
        v = fixed;
    };
    constexpr int kNoLimit = std::numeric_limits<int>::max();
    constexpr int kLastLevel = static_cast<int>(WorkshopData::kLevels) - 1;
    constexpr int kLastCart = static_cast<int>(ChestData::kMaxItems) - 1;  // CT_GOLD
    constexpr int kLastKeyChest = ChestData::kDailyChest - 1;
    constexpr int kLastLanguageChoice = static_cast<int>(Translation::kChoices.size()) - 1;
    constexpr int kLastDailyDay = 6;

    // Here -1 is a valid value as well as the reset, so an index past the last choice becomes -1,
    // not the last choice.
    clampInt("languageSystem", languageSystem, -1, kLastLanguageChoice, -1);
    clampInt("player_nuts", player_nuts, 0, kNoLimit);
    clampInt("record_distance", record_distance, 0, kNoLimit);
    clampVolume("sfxVolumen", sfxVolumen);
    clampVolume("musicVolumen", musicVolumen);
    clampInt("turboLevel", turboLevel, -1, kLastLevel);
    clampInt("bulletTimeLevel", bulletTimeLevel, -1, kLastLevel);
    clampInt("startTurboLevel", startTurboLevel, -1, kLastLevel);
    clampInt("magnetLevel", magnetLevel, -1, kLastLevel);
    clampInt("keys", keys, 0, kNoLimit);
    clampInt("openingChestIndex", openingChestIndex, -1, kLastKeyChest, -1);
    // Seven days, 0 to 6; a stored 9 goes back to 0, not to the nearer 6.
    clampInt("dailyOpeningChestIndex", dailyOpeningChestIndex, 0, kLastDailyDay, 0);
    // The formatted name is a temporary that lives until the call ends, so clampInt may use the
    // pointer but must not keep it.
    for (std::size_t i = 0; i < piecesOfCar.size(); ++i)
        clampInt(fmt::format("piecesOfCar[{}]", i).c_str(), piecesOfCar[i], 0, kNoLimit);
    // Rebuilds the list in its original order, keeping the first of each cart: 0, -1, 0 becomes
    // just 0, with two lines in the result.
    std::vector<int> bought;
    for (int car : cars) {
        if (car < 0 || car > kLastCart)
            fixes.push_back(fmt::format("cars held {}, which is no cart; dropped", car));
        else if (std::find(bought.begin(), bought.end(), car) != bought.end())
            fixes.push_back(fmt::format("cars held {} twice; kept once", car));
        else
            bought.push_back(car);
    }
    cars = std::move(bought);
    clampInt("currentCar", currentCar, -1, kLastCart, -1);
    return fixes;
}
