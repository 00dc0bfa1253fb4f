#pragma once
// The earlier save record, read once from its binary object stream so that it can be carried
// over into the current record: which classes and members the stream may hold and how they read.
// The engine reads the format; this file alone knows the game's record in it.
//
// Fields are read by member name in any order; a member may also carry the compiler's name for
// an auto-property ("<name>k__BackingField"); unknown members are ignored. Each field must have
// exactly its declared type (Int32, Single, Boolean, String): no widening or narrowing, so an
// Int16 or a Double where an Int32 or a Single belongs fails the whole read.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/NrbfTypeName.h"
#include "engine/data/NrbfValue.h"


// One quest slot. nullopt means the member was absent or null.
struct LegacyQuestProgress {
    std::optional<std::string> startTime;
    std::optional<std::int32_t> index;  // as stored: it may lie outside the quest table
    std::optional<bool> isRandom;
    // Counter name -> value in stream order; an empty dictionary is an empty vector.
    std::optional<std::vector<std::pair<std::string, float>>> savedValues;
};

// The legacy record. nullopt means the member was absent (or, for the dictionary and the slot
// array, null); an empty dictionary is an empty vector.
struct LegacySave {
    // Achievement (enumeration value) -> count, in stream order.
    std::optional<std::vector<std::pair<std::int32_t, std::int32_t>>> achievementAcquired;
    std::optional<std::int32_t> player_nuts;
    std::optional<std::int32_t> languageSystem;
    std::optional<float> sfxVolumen;
    std::optional<float> musicVolumen;
    std::optional<std::int32_t> record_distance;
    std::optional<std::int32_t> turboLevel;
    std::optional<std::int32_t> bulletTimeLevel;
    std::optional<std::int32_t> startTurboLevel;
    std::optional<std::int32_t> magnetLevel;
    std::optional<bool> runningTuli;
    std::optional<bool> runningWado;
    // Slots in stream order; a null slot is nullopt. The length is whatever the stream holds.
    std::optional<std::vector<std::optional<LegacyQuestProgress>>> questProgress;
};

// The types a legacy save may name: the record and its quest slots (under their current names,
// "SGamePackageSave" being renamed "SGamePackageSaveNew"), the achievement enumeration, the two
// dictionaries (achievement -> Int32, String -> Single) with their comparers and pairs.
engine::nrbf::TypeAllowList legacySaveTypes();

// Reads the whole stream with legacySaveTypes(). The root must be the save record.
engine::nrbf::Result<LegacySave> readLegacySave(std::span<const std::uint8_t> bytes);

