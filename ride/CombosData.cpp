/*
 * Loads, stores and searches the table that gives a jump its tags, final name and points. JSON is
 * read into a working copy that replaces the table only when the whole text reads correctly. Tags
 * are found by scanning withoutPose, while a final combo is searched in the one list picked by
 * direction and pose. That list is reached through comboOrder, pointers into the table's own
 * members, which copying leaves empty and crossList must rebuild before use.
 */
#include "ride/CombosData.h"

#include "progress/TrRegistry.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/scene/World.h"

namespace {

using json = nlohmann::json;

// Positions must equal the ComboEnum values, because comboFromName casts the index back to the
// enum and readCombo uses the size as the limit for numbers.
constexpr std::array<const char*, 13> kComboNames = {
    "CE_JUMP",     "CE_JUMP_BACKWARD", "CE_UP",       "CE_DOWN",          "CE_LEFT",
    "CE_RIGHT",    "CE_TURN_180",      "CE_TURN_360", "CE_TURN_540",      "CE_TURN_720",
    "CE_CAR_LAND_GOOD", "CE_CAR_LAND_BAD", "NONE",
};

// The list names in comboOrder's order, also the keys of the table's file.
constexpr std::array<const char*, 9> kListNames = {
    "poseDisco", "posePirata", "poseTe", "poseSleep", "poseMusic",
    "poseSelfie", "poseCircus", "poseArtist", "withoutPose",
};

// Whether `entry` holds the same tricks as `list`: each of its elements adds how often it
// occurs in `list`, and the entry passes as soon as the running count reaches the list's
// length. A jump never repeats a trick, so this is "the same tricks in any order".
bool holdsTricks(const std::vector<ComboEnum>& entry, const std::vector<ComboEnum>& list) {
    // For a jump of {CE_JUMP, CE_UP}, the entry {CE_UP, CE_JUMP} counts 1, then 2, and passes.
    std::size_t count = 0;
    for (ComboEnum trick : entry) {
        count += static_cast<std::size_t>(std::count(list.begin(), list.end(), trick));
        if (count == list.size()) return true;
    }
    return false;
}

// Whether the entry names every recorded power-up: the pairs of equal elements must number
// as many as the recorded ones (none recorded: every entry passes).
bool namesPowerUps(const std::vector<DataGame::powerUpType>& entry,
                   const std::vector<DataGame::powerUpType>& recorded) {
    // With PT_MAGNETISM recorded, an entry naming no power-up counts 0 against 1 and fails, so a
    // jump with a power-up needs entries of its own.
    std::size_t pairs = 0;
    for (auto a : entry) pairs += static_cast<std::size_t>(std::count(recorded.begin(), recorded.end(), a));
    return pairs == recorded.size();
}

// Accepts a name or a number from 0 to 12. Anything else, an unknown name included, reaches the
// throw, which loadFromJson turns into a rejected table.
ComboEnum readCombo(const json& v) {
    if (v.is_string()) {
        if (auto c = CombosData::comboFromName(v.get<std::string>())) return *c;
    } else if (v.is_number_integer()) {
        int n = v.get<int>();
        if (n >= 0 && n < static_cast<int>(kComboNames.size())) return static_cast<ComboEnum>(n);
    }
    throw json::type_error::create(302, "unknown trick " + v.dump(), &v);
}

DataGame::powerUpType readPowerUp(const json& v) {
    if (v.is_string()) {
        if (auto t = DataGame::powerUpTypeFromName(v.get<std::string>())) return *t;
    } else if (v.is_number_integer()) {
        int n = v.get<int>();
        if (n >= 0 && n < DataGame::kPowerUpTypeCount) return static_cast<DataGame::powerUpType>(n);
    }
    throw json::type_error::create(302, "unknown power-up " + v.dump(), &v);
}

// The check matters because nlohmann iterates a scalar as if it were a single element, so a bare
// string would pass for a one-entry list. The returned reference points into j, which has to
// outlive it.
const json& arrayAt(const json& j, const char* key) {
    const json& v = j.at(key);
    if (!v.is_array()) throw json::type_error::create(302, std::string(key) + " must be an array", &v);
    return v;
}

// Missing keys keep the defaults: no tricks, no power-ups and 0 points. An entry without tricks
// can still serve as a power-up tag but is skipped as a final combo.
CombosData::Combo readEntry(const json& j) {
    if (!j.is_object()) throw json::type_error::create(302, "a combo must be an object", &j);
    CombosData::Combo c;
    if (j.contains("name")) c.name = j.at("name").get<std::string>();
    if (j.contains("comboArray"))
        for (const json& e : arrayAt(j, "comboArray")) c.comboArray.push_back(readCombo(e));
    if (j.contains("powerUp"))
        for (const json& e : arrayAt(j, "powerUp")) c.powerUp.push_back(readPowerUp(e));
    if (j.contains("oneCharacter")) c.oneCharacter = j.at("oneCharacter").get<int>();
    if (j.contains("twoCharacter")) c.twoCharacter = j.at("twoCharacter").get<int>();
    if (j.contains("thirdCharacter")) c.thirdCharacter = j.at("thirdCharacter").get<int>();
    return c;
}

}  // namespace

CombosData::CombosData(const CombosData& other)
    : TrScriptableObject(other),
      poseDisco(other.poseDisco),
      posePirata(other.posePirata),
      poseTe(other.poseTe),
      poseSleep(other.poseSleep),
      poseMusic(other.poseMusic),
      poseSelfie(other.poseSelfie),
      poseCircus(other.poseCircus),
      poseArtist(other.poseArtist),
      withoutPose(other.withoutPose),
      score(other.score) {}

CombosData& CombosData::operator=(const CombosData& other) {
    if (this == &other) return *this;
    poseDisco = other.poseDisco;
    posePirata = other.posePirata;
    poseTe = other.poseTe;
    poseSleep = other.poseSleep;
    poseMusic = other.poseMusic;
    poseSelfie = other.poseSelfie;
    poseCircus = other.poseCircus;
    poseArtist = other.poseArtist;
    withoutPose = other.withoutPose;
    score = other.score;
    comboOrder.clear();  // it pointed into the lists of whatever this table was before
    return *this;
}

// The order must agree with kListNames and with ComboManager::getIndexPose: 0 to 3 forward, 4 to 7
// backward, 8 without a pose. Refilling a list keeps its pointer valid, since the vector object
// itself stays in place.
void CombosData::crossList() {
    comboOrder = {&poseDisco, &posePirata, &poseTe,     &poseSleep,  &poseMusic,
                  &poseSelfie, &poseCircus, &poseArtist, &withoutPose};
}

std::string CombosData::getNameComboTag(ComboEnum tag, ComboEnum direction) const {
    if (!isComboPose(tag) || tag == direction) {
        for (const Combo& c : withoutPose)
            if (c.comboArray.size() == 1 && c.comboArray[0] == tag) return c.name;
        return "";
    }
    const std::vector<ComboEnum> pair = {tag, direction};
    for (const Combo& c : withoutPose)
        if (c.comboArray.size() == 2 && holdsTricks(c.comboArray, pair)) return c.name;
    return "";
}

// The first entry naming just this power-up wins whatever tricks it holds, so the order of
// withoutPose matters.
std::string CombosData::getNamePowerUpTag(DataGame::powerUpType type) const {
    for (const Combo& c : withoutPose)
        if (c.powerUp.size() == 1 && c.powerUp[0] == type) return c.name;
    return "";
}

std::string CombosData::getNameComboFinal(const std::vector<ComboEnum>& list, int indexList, int numCharacters,
                                          const std::vector<DataGame::powerUpType>& typePowerup) {
    // A table that was copied or assigned to arrives here with comboOrder empty, and that includes
    // one just filled by loadFromJson.
    if (comboOrder.empty()) crossList();
    if (indexList < 0 || indexList >= static_cast<int>(comboOrder.size())) {
        engine::log::error("CombosData: there is no combo list {}", indexList);
        return "";
    }
    for (const Combo& c : *comboOrder[static_cast<std::size_t>(indexList)]) {
        if (!namesPowerUps(c.powerUp, typePowerup)) continue;
        // Equal sizes are required first, because holdsTricks stops at enough matches and would
        // accept a longer entry.
        if (c.comboArray.empty() || c.comboArray.size() != list.size()) continue;
        if (!holdsTricks(c.comboArray, list)) continue;
        getScoreNumberCharacters(c, numCharacters);
        return c.name;
    }
    return "";
}

// A count other than 1, 2 or 3 leaves the score as it was.
void CombosData::getScoreNumberCharacters(const Combo& combo, int num) {
    if (num == 1) score = combo.oneCharacter;
    else if (num == 2) score = combo.twoCharacter;
    else if (num == 3) score = combo.thirdCharacter;
}

// The ids come from positions: the third entry of poseTe is CombosData_2_2, and inserting an entry
// shifts the ids of those after it in the list.
void CombosData::TrUpdate() {
    crossList();
    TrRegistry::update(TrPrefix(), [&](const TrRegistry::Visit& visit) {
        for (std::size_t list = 0; list < comboOrder.size(); ++list) {
            ComboList& entries = *comboOrder[list];
            for (std::size_t entry = 0; entry < entries.size(); ++entry)
                visit(entries[entry].name, fmt::format("{}_{}_{}", TrPrefix(), list, entry));
        }
    });
}

bool CombosData::loadFromJson(std::string_view jsonText) {
    json doc = json::parse(jsonText, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::log::error("CombosData: the combo table is not a JSON object; keeping the current table");
        return false;
    }
    try {
        // Starting from a copy lets absent keys keep their current lists, and a throw halfway
        // leaves this table untouched. The copy's comboOrder is empty, so crossList has to point
        // it at the copy's own lists before the loop.
        CombosData next(*this);
        next.crossList();
        for (std::size_t i = 0; i < kListNames.size(); ++i) {
            if (!doc.contains(kListNames[i])) continue;
            ComboList& target = *next.comboOrder[i];
            // A list present in the file replaces the old one whole; entries are not merged.
            target.clear();
            for (const json& e : arrayAt(doc, kListNames[i])) target.push_back(readEntry(e));
        }
        if (doc.contains("score")) next.score = doc.at("score").get<int>();
        *this = next;
    } catch (const json::exception& e) {
        engine::log::error("CombosData: bad combo table ({}); keeping the current table", e.what());
        return false;
    }
    return true;
}

bool CombosData::loadFromResource(std::string_view path) {
    std::optional<std::string> text = engine::World::current().resources().loadText(path);
    if (!text) {
        engine::log::error("CombosData: no combo table at {}; keeping the current table", path);
        return false;
    }
    return loadFromJson(*text);
}

// The match is exact, including case.
std::optional<ComboEnum> CombosData::comboFromName(std::string_view name) {
    for (std::size_t i = 0; i < kComboNames.size(); ++i)
        if (name == kComboNames[i]) return static_cast<ComboEnum>(i);
    return std::nullopt;
}
