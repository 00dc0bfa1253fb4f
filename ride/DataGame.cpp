/*
 * Holds the tuning of a ride and the power-ups in force, and answers most tuning questions with
 * the base value plus the changes of the active power-ups. JSON fills the base record and a
 * catalogue of power-up types; activating one copies its catalogue entry into the active list,
 * with a timer chosen by its level. The update step counts those timers down and drops finished
 * entries, which takes their changes out of the next sum. One instance is shared through the world
 * and created on first use if none is registered.
 */
#include "ride/DataGame.h"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "progress/SGamePackageSaveNew.h"

namespace {

using json = nlohmann::json;
using powerUpType = DataGame::powerUpType;

// The position is the enum value: powerUpTypeFromName casts the index to the type and
// powerUpTypeName reads by it, so a new name has to go in at its type's value.
constexpr std::array<const char*, DataGame::kPowerUpTypeCount> kPowerUpNames = {
    "PT_TURBO_START",     "PT_TURBO_INVENCIBILITY", "PT_BULLET_TIME", "PT_MAGNETISM",
    "PT_COINS_5",         "PT_CROSSING_OBSTACLES",  "PT_FIRST_CHARACTER", "PT_SECOND_CHARACTER",
    "PT_WADO",            "PT_TULI",                "PT_BOTH",        "PT_TURBO_INVENCIBILITY_TURNCAR",
};

// Entry `level` of a catalogue array. A short or missing array is a fault of the content:
// it is reported and the caller falls back instead of reading past the end.
std::optional<float> levelValue(const DataGame::FloatArray& values, int level, powerUpType type,
                                const char* field) {
    // An array of three answers levels 0 to 2; level 3, a negative level or an absent array is
    // logged and gives nullopt.
    if (values && level >= 0 && level < static_cast<int>(values->size()))
        return (*values)[static_cast<std::size_t>(level)];
    engine::log::error("DataGame: {} of {} has no entry for level {}", field, DataGame::powerUpTypeName(type),
                       level);
    return std::nullopt;
}

// --- JSON reading: every reader throws json::exception on a value of the wrong kind, so
// --- one bad value rejects the whole file.

void readNumber(const json& j, const char* key, float& out) {
    // A missing key leaves the value already in out, so reading overlays a record rather than
    // resetting it.
    if (!j.contains(key)) return;
    const json& v = j.at(key);
    if (!v.is_number()) throw json::type_error::create(302, std::string(key) + " must be a number", &v);
    out = v.get<float>();
}

void readInt(const json& j, const char* key, int& out) {
    if (!j.contains(key)) return;
    const json& v = j.at(key);
    // Without this check get<int> would quietly cut 2.5 to 2.
    if (!v.is_number_integer()) throw json::type_error::create(302, std::string(key) + " must be an integer", &v);
    out = v.get<int>();
}

void readBool(const json& j, const char* key, bool& out) {
    if (j.contains(key)) out = j.at(key).get<bool>();
}

void readString(const json& j, const char* key, std::string& out) {
    if (j.contains(key)) out = j.at(key).get<std::string>();
}

// The array form sets the three axes together, so any other length is refused. The object form may
// name one axis and keep the other two.
void readVector(const json& j, const char* key, engine::Vector3& out) {
    if (!j.contains(key)) return;
    const json& v = j.at(key);
    if (v.is_array() && v.size() == 3) {
        out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    } else if (v.is_object()) {
        readNumber(v, "x", out.x);
        readNumber(v, "y", out.y);
        readNumber(v, "z", out.z);
    } else {
        throw json::type_error::create(302, std::string(key) + " must be [x, y, z]", &v);
    }
}

// No key keeps the current array, null removes it, and a list replaces it. The list goes into a
// new vector because copied records share arrays through the pointer; filling the old one in place
// would change baseData before loadTuning has accepted the file.
void readArray(const json& j, const char* key, DataGame::FloatArray& out) {
    if (!j.contains(key)) return;
    const json& v = j.at(key);
    if (v.is_null()) {
        out.reset();
        return;
    }
    if (!v.is_array()) throw json::type_error::create(302, std::string(key) + " must be an array", &v);
    auto values = std::make_shared<std::vector<float>>();
    for (const json& e : v) {
        if (!e.is_number()) throw json::type_error::create(302, std::string(key) + " holds a non-number", &e);
        values->push_back(e.get<float>());
    }
    out = std::move(values);
}

powerUpType readType(const json& v) {
    if (v.is_string()) {
        if (auto t = DataGame::powerUpTypeFromName(v.get<std::string>())) return *t;
    } else if (v.is_number_integer()) {
        int n = v.get<int>();
        if (n >= 0 && n < DataGame::kPowerUpTypeCount) return static_cast<powerUpType>(n);
    }
    throw json::type_error::create(302, "unknown power-up type " + v.dump(), &v);
}

// Writes only the keys present in j and ignores unknown ones without a message, so the spelling
// has to match exactly. loadTuning passes a copy of the current base data, so a partial file
// changes just what it names.
void readBase(const json& j, DataGame::BaseData& b) {
    if (!j.is_object()) throw json::type_error::create(302, "a tuning record must be an object", &j);
    readNumber(j, "minSpeed", b.minSpeed);
    readVector(j, "forceJump", b.forceJump);
    readNumber(j, "forceDownImpulse", b.forceDownImpulse);
    readNumber(j, "speedBackRotationY", b.speedBackRotationY);
    readNumber(j, "rotationCar", b.rotationCar);
    readNumber(j, "frictionSpeed", b.frictionSpeed);
    readNumber(j, "powerSpeed", b.powerSpeed);
    readNumber(j, "timePowerSpeed", b.timePowerSpeed);
    readNumber(j, "timeBackCar", b.timeBackCar);
    readNumber(j, "timeChangeVelocity", b.timeChangeVelocity);
    readNumber(j, "incrementePoweVelocity", b.incrementePoweVelocity);
    readVector(j, "forceJumpInRamps", b.forceJumpInRamps);
    readInt(j, "nutsValue", b.nutsValue);
    readInt(j, "summatoryNutsSpeed", b.summatoryNutsSpeed);
    readNumber(j, "stickingCarValue", b.stickingCarValue);
    readBool(j, "intro", b.intro);
    readVector(j, "offSet", b.offSet);
    readNumber(j, "zoom", b.zoom);
    readNumber(j, "zoomCharacter_1", b.zoomCharacter_1);
    readNumber(j, "zoomCharacter_2", b.zoomCharacter_2);
    readArray(j, "bulletTime", b.bulletTime);
}

DataGame::PowerUpBase readPowerUp(const json& j) {
    if (!j.is_object()) throw json::type_error::create(302, "a catalogue entry must be an object", &j);
    // Starts from a new record, not from the catalogue's present entry of that type, so keys left
    // out fall back to the defaults.
    DataGame::PowerUpBase p;
    readString(j, "Id", p.Id);
    if (j.contains("type")) p.type = readType(j.at("type"));
    readNumber(j, "timer", p.timer);
    readBool(j, "isPowerUpSpawned", p.isPowerUpSpawned);
    readArray(j, "removeTimer", p.removeTimer);
    readArray(j, "spawnTimer", p.spawnTimer);
    readArray(j, "spawnPosition", p.spawnPosition);
    readArray(j, "bulletTime", p.bulletTime);
    readBool(j, "isFixedPosition", p.isFixedPosition);
    readNumber(j, "currentSpawnTime", p.currentSpawnTime);
    if (j.contains("modifications")) readBase(j.at("modifications"), p.modifications);
    return p;
}

}  // namespace

// --- PowerUpBase ------------------------------------------------------------------------

DataGame::PowerUpBase::PowerUpBase(const PowerUpBase& other)
    : type(other.type),
      timer(other.timer),
      isPowerUpSpawned(other.isPowerUpSpawned),
      removeTimer(other.removeTimer),
      spawnTimer(other.spawnTimer),
      bulletTime(other.bulletTime),
      modifications(other.modifications) {}

// The temporary gives assignment the same selection of fields as the copy constructor: Id,
// spawnPosition, isFixedPosition and currentSpawnTime come from the temporary, not from other. The
// inner assignment has to resolve to a move assignment; with only this operator it would call
// itself without end.
DataGame::PowerUpBase& DataGame::PowerUpBase::operator=(const PowerUpBase& other) {
    if (this != &other) *this = PowerUpBase(other);
    return *this;
}

float DataGame::PowerUpBase::spawnPowerUpTimer() {
    int level = checkPowerUpBoughtReturnLevel(type);
    // A type that is not available gives 0, and so does a level the array does not reach, which is
    // also logged.
    currentSpawnTime = level < 0 ? 0.0f : levelValue(spawnTimer, level, type, "spawnTimer").value_or(0.0f);
    return currentSpawnTime;
}

// --- singleton --------------------------------------------------------------------------

DataGame* DataGame::instance() {
    return engine::World::hasCurrent() ? engine::World::current().instance<DataGame>() : nullptr;
}

// Needs a current world. The created object is kept across scene loads, and registering it makes
// the next call find it instead of building a second one.
DataGame* DataGame::GetInstance() {
    engine::World& world = engine::World::current();
    if (auto* existing = world.instance<DataGame>()) return existing;
    engine::GameObject& go = world.createObject("DataGame");
    world.dontDestroyOnLoad(go);
    DataGame& created = go.addComponent<DataGame>();
    world.registerInstance(created);
    return &created;
}

void DataGame::awake() { engine::World::current().registerInstance(*this); }

// --- tuning -----------------------------------------------------------------------------

template <class T>
T DataGame::sum(T BaseData::*field) const {
    // Modifications are added, so 0 is neutral: a base of 10 with active changes of 3 and -1 gives
    // 12. Nothing is cached, so adding or removing a power-up shows in the next read.
    T total = baseData.*field;
    for (const PowerUpBase& p : activePowerUps) total += p.modifications.*field;
    return total;
}

float DataGame::minSpeed() const { return sum(&BaseData::minSpeed); }
engine::Vector3 DataGame::forceJump() const { return sum(&BaseData::forceJump); }
engine::Vector3 DataGame::forceJumpInRamps() const { return sum(&BaseData::forceJumpInRamps); }
float DataGame::forceDownImpulse() const { return sum(&BaseData::forceDownImpulse); }
float DataGame::speedBackRotationY() const { return sum(&BaseData::speedBackRotationY); }
float DataGame::rotationCar() const { return sum(&BaseData::rotationCar); }
float DataGame::frictionSpeed() const { return sum(&BaseData::frictionSpeed); }
float DataGame::powerSpeed() const { return sum(&BaseData::powerSpeed); }
float DataGame::timePowerSpeed() const { return sum(&BaseData::timePowerSpeed); }
float DataGame::timeBackCar() const { return sum(&BaseData::timeBackCar); }
float DataGame::timeChangeVelocity() const { return sum(&BaseData::timeChangeVelocity); }
float DataGame::incrementePoweVelocity() const { return sum(&BaseData::incrementePoweVelocity); }
int DataGame::nutsValue() const { return sum(&BaseData::nutsValue); }
int DataGame::summatoryNutsSpeed() const { return sum(&BaseData::summatoryNutsSpeed); }
float DataGame::stickingCarValue() const { return sum(&BaseData::stickingCarValue); }
engine::Vector3 DataGame::offset() const { return sum(&BaseData::offSet); }
float DataGame::zoom() const { return sum(&BaseData::zoom); }
float DataGame::zoomCharacter_1() const { return sum(&BaseData::zoomCharacter_1); }
float DataGame::zoomCharacter_2() const { return sum(&BaseData::zoomCharacter_2); }

// --- power-ups --------------------------------------------------------------------------

std::shared_ptr<DataGame::PowerUpBase> DataGame::getPowerUp(powerUpType type) const {
    // Returns the shared catalogue entry, not the active copy, so its timer does not count down.
    for (const auto& entry : PowerUpsTypes)
        if (entry && entry->type == type) return entry;
    return nullptr;
}

bool DataGame::isPowerUpActive(powerUpType type) const {
    return std::any_of(activePowerUps.begin(), activePowerUps.end(),
                       [type](const PowerUpBase& p) { return p.type == type; });
}

// Puts a power-up in force, restarting it if it already is, and returns its timer, or 0 when the
// type is not in the catalogue or not available. With removeTimer {4, 6, 9}, level 1 and an
// increment of 2, the timer becomes 8.
float DataGame::AddPowerUpOfType(powerUpType type, float increment) {
    float result = 0;
    for (const auto& entry : PowerUpsTypes) {
        if (!entry || entry->type != type) continue;
        int level = checkPowerUpBoughtReturnLevel(type);
        if (level < 0) continue;
        PowerUpBase copy(*entry);
        // A timer of -1 marks a power-up without a time limit and is kept as it is.
        if (copy.timer > -1)
            copy.timer = levelValue(entry->removeTimer, level, type, "removeTimer").value_or(0.0f) + increment;
        result = copy.timer;
        // Removing first keeps one active copy per type, so sum does not add its modifications
        // twice.
        RemovePowerUpOfType(entry->type);
        activePowerUps.push_back(std::move(copy));
    }
    return result;
}

void DataGame::RemovePowerUpOfType(powerUpType type) {
    std::erase_if(activePowerUps, [type](const PowerUpBase& p) { return p.type == type; });
}

// Answers -1 for a type that is not available, and AddPowerUpOfType then adds nothing. Four types
// take their level from the save, the riders and PT_TURBO_INVENCIBILITY_TURNCAR are at level 0
// without one, and the remaining types, such as PT_COINS_5, give -1.
int DataGame::checkPowerUpBoughtReturnLevel(powerUpType type) {
    switch (type) {
        case PT_TURBO_START:
        case PT_TURBO_INVENCIBILITY:
        case PT_BULLET_TIME:
        case PT_MAGNETISM: {
            const SGamePackageSaveNew* save = SGamePackageSaveNew::GetInstance();
            if (!save) return -1;
            if (type == PT_TURBO_START) return save->startTurboLevel;
            if (type == PT_TURBO_INVENCIBILITY) return save->turboLevel;
            if (type == PT_BULLET_TIME) return save->bulletTimeLevel;
            return save->magnetLevel;
        }
        case PT_FIRST_CHARACTER:
        case PT_SECOND_CHARACTER:
        case PT_TURBO_INVENCIBILITY_TURNCAR:
            return 0;
        default:
            return -1;
    }
}

float DataGame::bulletTime() const {
    const SGamePackageSaveNew* save = SGamePackageSaveNew::GetInstance();
    // Levels above 2 read entry 2. Without a save, with a negative level or with no bullet time
    // active, the answer is 1.
    int level = save ? std::min(save->bulletTimeLevel, 2) : -1;
    if (level < 0) return 1;
    float scale = 1;
    for (const PowerUpBase& p : activePowerUps)
        if (p.type == PT_BULLET_TIME)
            if (auto value = levelValue(p.bulletTime, level, p.type, "bulletTime")) scale = *value;
    return scale;
}

float DataGame::bulletTimer() const {
    // With no bullet time active this answers 1, not 0; one without a time limit answers -1.
    float left = 1;
    for (const PowerUpBase& p : activePowerUps)
        if (p.type == PT_BULLET_TIME) left = p.timer;
    return left;
}

void DataGame::update() {
    const float step = engine::Time::deltaTime();
    std::vector<std::size_t> expired;
    for (std::size_t i = 0; i < activePowerUps.size(); ++i) {
        PowerUpBase& p = activePowerUps[i];
        // The exact comparison works because a countdown cannot leave -1 behind: a timer that
        // reaches 0 or less is erased in the same update.
        if (p.timer == -1.0f) continue;  // in force until taken out
        p.timer -= step;
        if (p.timer <= 0) expired.push_back(i);
    }
    // Erasing from the back keeps the remaining indices valid: with 0 and 2 expired, removing 0
    // first would shift entry 2 to 1.
    for (auto it = expired.rbegin(); it != expired.rend(); ++it)
        activePowerUps.erase(activePowerUps.begin() + static_cast<std::ptrdiff_t>(*it));
}

// --- content ----------------------------------------------------------------------------

bool DataGame::loadTuning(std::string_view jsonText) {
    json doc = json::parse(jsonText, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::log::error("DataGame: the tuning file is not a JSON object; keeping the current values");
        return false;
    }
    try {
        // Both parts are read into locals and stored together at the end, so a bad value in either
        // leaves the current tuning whole. Power-ups already active keep the modifications they
        // were copied with.
        BaseData base = baseData;
        if (doc.contains("baseData")) readBase(doc.at("baseData"), base);
        std::vector<std::shared_ptr<PowerUpBase>> catalogue = PowerUpsTypes;
        if (doc.contains("PowerUpsTypes")) {
            const json& list = doc.at("PowerUpsTypes");
            if (!list.is_array()) throw json::type_error::create(302, "PowerUpsTypes must be an array", &list);
            // A catalogue in the file replaces the old one completely. Entries handed out by
            // getPowerUp stay alive through their shared pointer but no longer belong to the
            // catalogue.
            catalogue.clear();
            for (const json& e : list) catalogue.push_back(std::make_shared<PowerUpBase>(readPowerUp(e)));
        }
        baseData = std::move(base);
        PowerUpsTypes = std::move(catalogue);
    } catch (const json::exception& e) {
        engine::log::error("DataGame: bad tuning file ({}); keeping the current values", e.what());
        return false;
    }
    return true;
}

bool DataGame::loadTuningResource(std::string_view path) {
    std::optional<std::string> text = engine::World::current().resources().loadText(path);
    if (!text) {
        engine::log::error("DataGame: no tuning resource {}; keeping the current values", path);
        return false;
    }
    return loadTuning(*text);
}

std::optional<DataGame::powerUpType> DataGame::powerUpTypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < kPowerUpNames.size(); ++i)
        if (name == kPowerUpNames[i]) return static_cast<powerUpType>(i);
    return std::nullopt;
}

const char* DataGame::powerUpTypeName(powerUpType type) {
    int index = static_cast<int>(type);
    // A value outside the table gives a fixed word instead of reading past the end, so log
    // messages can still print it.
    return index >= 0 && index < kPowerUpTypeCount ? kPowerUpNames[static_cast<std::size_t>(index)] : "unknown";
}
