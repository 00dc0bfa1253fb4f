/*
 * Turns the binary object stream of an earlier save into a LegacySave. readLegacySave parses the
 * bytes under the allow-list and the limits, then hands the resulting value tree to a Converter,
 * which walks it from the root record down to the quest slots and their dictionaries. Each reading
 * method returns false at the first mismatch and leaves one message in error_, which run turns
 * into the failure result. An absent member is no mismatch: its optional simply stays empty. A
 * partly filled save never leaves run.
 */
#include "progress/LegacySaveBinding.h"

#include <new>
#include <set>

#include "engine/data/NrbfReader.h"

using namespace engine::nrbf;

namespace {

const std::string kGameAssembly = "Assembly-CSharp";
const std::string kRecordClass = "SGamePackageSaveNew";
const std::string kQuestClass = "SGamePackageSaveNew+QuestProgress";
const std::string kAchievementEnum = "AchievementManager+AchievementList";
// Matched as a prefix, since the key and value type arguments follow the bracket in a .NET generic
// type name.
const std::string kDictionaryPrefix = "System.Collections.Generic.Dictionary`2[";

// The legacy record is a few hundred values; these bounds leave it room many times over.
Limits legacyLimits() {
    Limits l;
    l.maxInputBytes = 16u << 20;
    l.maxObjects = 1u << 16;
    l.maxValues = 1u << 18;
    l.maxDepth = 32;
    return l;
}

std::string describe(const Value& v) {
    if (v.isNull()) return "null";
    if (const Primitive* p = v.primitive()) return primitiveTypeName(primitiveTypeOf(*p));
    if (v.string()) return "a string";
    if (const Object* o = v.object()) return "an object of type " + o->className;
    return "an array";
}

class Converter {
public:
    Result<LegacySave> run(const Value& root) {
        LegacySave save;
        const Object* record = root.object();
        if (!record) return Result<LegacySave>::failure("the stream's root is " + describe(root) + ", not a save record");
        // The comparison uses the new class name because legacySaveTypes() has the old one renamed
        // during parsing.
        if (record->className != kRecordClass)
            return Result<LegacySave>::failure("the stream's root is of type " + record->className +
                                               ", not a save record");
        if (!readRecord(*record, save)) return Result<LegacySave>::failure(error_);
        return Result<LegacySave>::success(std::move(save));
    }

private:
    // Keeps only the first message, which names the innermost spot that failed, and always returns
    // false so that a caller can report and leave in one return statement.
    bool fail(const std::string& where, const std::string& msg) {
        if (error_.empty()) error_ = where + ": " + msg;
        return false;
    }

    // The member by name or by its auto-property backing-field name; nullptr when absent.
    bool find(const Object& o, const std::string& name, const std::string& where, const Value*& out) {
        // False means only that both spellings are present. A missing member is a success with out
        // set to nullptr, so callers check the result first and then the pointer, which points
        // into the parsed tree.
        const Value* plain = o.member(name);
        const Value* backing = o.member("<" + name + ">k__BackingField");
        if (plain && backing) return fail(where, "given both as a field and as a backing field");
        out = plain ? plain : backing;
        return true;
    }

    // Reads one optional scalar. The path prefix exists for messages: path "questProgress[1]." and
    // name "index" report as "questProgress[1].index", while the record's own fields pass an empty
    // path. An absent member returns true and leaves out untouched.
    template <typename T>
    bool primitive(const Object& o, const std::string& name, const std::string& path, const char* typeName,
                   std::optional<T>& out) {
        const std::string where = path + name;
        const Value* v;
        if (!find(o, name, where, v)) return false;
        if (!v) return true;
        const T* p = v->as<T>();
        if (!p) return fail(where, "is " + describe(*v) + ", expected " + typeName);
        out = *p;
        return true;
    }
    bool int32(const Object& o, const std::string& name, const std::string& path, std::optional<std::int32_t>& out) {
        return primitive(o, name, path, "Int32", out);
    }
    bool single(const Object& o, const std::string& name, const std::string& path, std::optional<float>& out) {
        return primitive(o, name, path, "Single", out);
    }
    bool boolean(const Object& o, const std::string& name, const std::string& path, std::optional<bool>& out) {
        return primitive(o, name, path, "Boolean", out);
    }

    // The key/value pairs of a dictionary object, in stream order. A dictionary that was empty
    // when written has no pair array at all.
    bool entries(const Value& v, const std::string& where, std::vector<std::pair<const Value*, const Value*>>& out) {
        const Object* dict = v.object();
        // rfind with start position 0 can match only at the beginning, which makes this a
        // starts-with test. The type arguments are not compared here; dictionary() checks each key
        // and value instead.
        if (!dict || dict->className.rfind(kDictionaryPrefix, 0) != 0)
            return fail(where, "is " + describe(v) + ", expected a dictionary");
        std::optional<std::int32_t> hashSize;
        if (!int32(*dict, "HashSize", where + ".", hashSize)) return false;
        const Value* pairs = dict->member("KeyValuePairs");
        if (!pairs || pairs->isNull()) {
            // A missing HashSize counts as 0, so an empty dictionary passes. With HashSize 3 and
            // no pair array the entries are lost, and the read fails rather than pass it off as
            // empty.
            if (hashSize.value_or(0) != 0) return fail(where, "has a hash size but no entries");
            return true;
        }
        const Array* items = pairs->array();
        if (!items) return fail(where, "has entries that are " + describe(*pairs) + ", expected an array");
        for (std::size_t i = 0; i < items->items.size(); ++i) {
            const std::string at = where + "[" + std::to_string(i) + "]";
            const Object* pair = items->items[i].object();
            if (!pair) return fail(at, "is " + describe(items->items[i]) + ", expected a key/value pair");
            const Value* key = pair->member("key");
            const Value* value = pair->member("value");
            if (!key || !value) return fail(at, "lacks its key or its value");
            if (key->isNull()) return fail(at, "has a null key");
            out.emplace_back(key, value);
        }
        return true;
    }

    // An achievement key: the enumeration boxed as an object with "value__", or its bare Int32.
    bool achievementKey(const Value& key, const std::string& where, std::int32_t& out) {
        // Starts at the key itself, which covers the bare Int32; a boxed enumeration redirects v
        // to its inner value, so both forms end in the same type check.
        const Value* v = &key;
        if (const Object* e = key.object()) {
            if (e->className != kAchievementEnum)
                return fail(where, "has a key of type " + e->className + ", expected " + kAchievementEnum);
            v = e->member("value__");
            if (!v) return fail(where, "has an enumeration key without a value");
        }
        const std::int32_t* i = v->as<std::int32_t>();
        if (!i) return fail(where, "has a key that is " + describe(*v) + ", expected Int32");
        out = *i;
        return true;
    }

    // Has the same signature as achievementKey so that dictionary() can take either one as its
    // readKey.
    bool stringKey(const Value& key, const std::string& where, std::string& out) {
        const std::string* s = key.string();
        if (!s) return fail(where, "has a key that is " + describe(key) + ", expected a string");
        out = *s;
        return true;
    }
    static std::string keyText(std::int32_t k) { return std::to_string(k); }
    static std::string keyText(const std::string& k) { return "\"" + k + "\""; }

    // A dictionary (or null) into its pairs in stream order; keys must be unique, values of
    // exactly type T.
    template <typename K, typename T, typename KeyReader>
    bool dictionary(const Value& v, const std::string& where, const char* valueType, KeyReader readKey,
                    std::optional<std::vector<std::pair<K, T>>>& result) {
        if (v.isNull()) return true;
        std::vector<std::pair<const Value*, const Value*>> pairs;
        if (!entries(v, where, pairs)) return false;
        // Emplaced before the loop, so an empty dictionary gives an empty vector while a null one,
        // returned above, leaves nullopt.
        auto& out = result.emplace();
        std::set<K> seen;
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const std::string at = where + "[" + std::to_string(i) + "]";
            K key;
            if (!(this->*readKey)(*pairs[i].first, at, key)) return false;
            const T* value = pairs[i].second->as<T>();
            if (!value) return fail(at, "has a value that is " + describe(*pairs[i].second) + ", expected " + valueType);
            // The set takes a copy of the key. This must stay ahead of the move below, after which
            // key can no longer be relied on.
            if (!seen.insert(key).second) return fail(at, "repeats key " + keyText(key));
            out.emplace_back(std::move(key), *value);
        }
        return true;
    }

    bool quest(const Object& o, const std::string& path, LegacyQuestProgress& quest) {
        const Value* v;
        if (!find(o, "startTime", path + "startTime", v)) return false;
        if (v && !v->isNull()) {
            const std::string* s = v->string();
            if (!s) return fail(path + "startTime", "is " + describe(*v) + ", expected a string");
            quest.startTime = *s;
        }
        if (!int32(o, "index", path, quest.index) || !boolean(o, "isRandom", path, quest.isRandom)) return false;
        if (!find(o, "savedValues", path + "savedValues", v)) return false;
        return !v || dictionary(*v, path + "savedValues", "Single", &Converter::stringKey, quest.savedValues);
    }

    bool quests(const Value& v, LegacySave& save) {
        const std::string where = "questProgress";
        if (v.isNull()) return true;
        const Array* slots = v.array();
        if (!slots) return fail(where, "is " + describe(v) + ", expected an array");
        auto& out = save.questProgress.emplace();
        for (std::size_t i = 0; i < slots->items.size(); ++i) {
            const std::string at = where + "[" + std::to_string(i) + "]";
            const Value& slot = slots->items[i];
            if (slot.isNull()) {
                // A null slot still takes a place, so slot 2 of the stream stays at index 2 when
                // slot 1 is null.
                out.emplace_back(std::nullopt);
                continue;
            }
            const Object* o = slot.object();
            if (!o || o->className != kQuestClass) return fail(at, "is " + describe(slot) + ", expected a quest slot");
            // The inner emplace_back adds an empty optional and emplace builds the quest inside
            // it; quest() then fills it in place. The reference lasts for this call, as the vector
            // grows only on the next pass.
            if (!quest(*o, at + ".", out.emplace_back().emplace())) return false;
        }
        return true;
    }

    // Reads the members in a fixed order, whatever their order in the stream, and the first
    // failing field ends the chain through short-circuit evaluation.
    bool readRecord(const Object& r, LegacySave& save) {
        const Value* v;
        if (!find(r, "achievementAcquired", "achievementAcquired", v)) return false;
        if (v && !dictionary(*v, "achievementAcquired", "Int32", &Converter::achievementKey, save.achievementAcquired))
            return false;
        if (!int32(r, "player_nuts", "", save.player_nuts) || !int32(r, "languageSystem", "", save.languageSystem) ||
            !single(r, "sfxVolumen", "", save.sfxVolumen) || !single(r, "musicVolumen", "", save.musicVolumen) ||
            !int32(r, "record_distance", "", save.record_distance) || !int32(r, "turboLevel", "", save.turboLevel) ||
            !int32(r, "bulletTimeLevel", "", save.bulletTimeLevel) ||
            !int32(r, "startTurboLevel", "", save.startTurboLevel) || !int32(r, "magnetLevel", "", save.magnetLevel) ||
            !boolean(r, "runningTuli", "", save.runningTuli) || !boolean(r, "runningWado", "", save.runningWado))
            return false;
        if (!find(r, "questProgress", "questProgress", v)) return false;
        return !v || quests(*v, save);
    }

    // Empty until something fails. It is never cleared, so a Converter serves a single read.
    std::string error_;
};

}  // namespace

TypeAllowList legacySaveTypes() {
    TypeAllowList t;
    t.renameFrom = "SGamePackageSave";
    t.renameTo = "SGamePackageSaveNew";
    t.classes = {
        {kRecordClass, kGameAssembly},
        {kQuestClass, kGameAssembly},
        {kAchievementEnum, kGameAssembly},
    };
    // These pairs match the two dictionary() calls in the converter; changing a value type there
    // means changing it here as well.
    t.dictionaries = {
        {{kAchievementEnum, kGameAssembly}, {"System.Int32", "mscorlib"}},
        {{"System.String", "mscorlib"}, {"System.Single", "mscorlib"}},
    };
    return t;
}

Result<LegacySave> readLegacySave(std::span<const std::uint8_t> bytes) {
    // The tree in root must outlive the conversion, since the converter works with pointers into
    // it; the finished save holds its own copies.
    auto root = parse(bytes, legacySaveTypes(), legacyLimits());
    if (!root) return Result<LegacySave>::failure(root.error());
    try {
        return Converter().run(root.value());
    } catch (const std::bad_alloc&) {
        return Result<LegacySave>::failure("out of memory while reading the legacy save");
    }
}

