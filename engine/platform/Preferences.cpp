/*
 * Holds the settings in a map that mirrors one JSON object on disk. reload() fills the map through
 * valueOf, the getters and setters touch memory only, and save() writes the whole map as new text
 * through Storage. The variant remembers the type of each entry, and that type decides both how it
 * is written and which getter can read it.
 */
#include "engine/platform/Preferences.h"

#include "engine/data/Json.h"
#include "engine/platform/Storage.h"

#include <nlohmann/json.hpp>
#include "engine/core/Log.h"

#include <cmath>
#include <limits>
#include <optional>

namespace engine {
namespace {

void logWarning(const std::string& line) { engine::log::warning(line); }

// An entry as stored: an integer in int range, a float in float range, or a string.
std::optional<std::variant<int, float, std::string>> valueOf(const nlohmann::json& j) {
    // The unsigned test has to come first, because is_number_integer() is also true for unsigned
    // numbers. An integer outside int range is dropped rather than turned into a float: 3000000000
    // gives nothing.
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(u);
    } else if (j.is_number_integer()) {
        const auto i = j.get<std::int64_t>();
        if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max()) return static_cast<int>(i);
    } else if (j.is_number_float()) {
        const double d = j.get<double>();
        // Checked before narrowing, since a double such as 1e300 has no float to become.
        if (std::fabs(d) <= std::numeric_limits<float>::max()) return static_cast<float>(d);
    } else if (j.is_string()) {
        return j.get<std::string>();
    }
    return std::nullopt;
}

}  // namespace

Preferences::Preferences(Storage& storage, std::filesystem::path file)
    : storage_(storage), file_(std::move(file)) {
    reload();
}

void Preferences::reload() {
    // Cleared before any early return, so a missing or unreadable file leaves an empty store
    // instead of the old values.
    values_.clear();
    if (!storage_.exists(file_)) return;
    std::string error;
    const auto text = readWholeFile(storage_.pathOf(file_), &error);
    nlohmann::json j;
    if (text) {
        try {
            j = nlohmann::json::parse(*text);
            // Valid JSON of another shape, such as an array, counts as unreadable too, because the
            // loop further down needs keys.
            if (!j.is_object()) error = "not a JSON object";
        } catch (const nlohmann::json::exception& e) {
            error = e.what();
        }
    }
    if (!error.empty()) {
        std::filesystem::path aside = file_;
        aside += ".bad";
        // Moving the file away keeps its content out of reach of the next save(), which would
        // otherwise replace it.
        const bool moved = storage_.rename(file_, aside);
        logWarning(fmt::format("Preferences {} unreadable ({}); starting empty{}", storage_.pathOf(file_).string(),
                               error, moved ? ", the file is kept as " + aside.filename().string() : ""));
        return;
    }
    int skipped = 0;
    for (const auto& [key, value] : j.items()) {
        if (auto v = valueOf(value))
            values_[key] = std::move(*v);
        else
            ++skipped;
    }
    if (skipped)
        logWarning(fmt::format("Preferences {}: {} entries of no known type ignored", storage_.pathOf(file_).string(),
                               skipped));
}

bool Preferences::save() {
    std::string text = "{";
    for (const auto& [key, value] : values_) {
        const float* f = std::get_if<float>(&value);
        // Skipped before the comma is added, so the text stays valid: with a = NaN and b = 2 the
        // result is {"b":2}. The value itself stays in memory.
        if (f && !std::isfinite(*f)) continue;  // JSON has no NaN or infinity: such a value is not kept
        // A length of 1 means only the opening brace is there, so the first entry written gets no
        // comma.
        if (text.size() > 1) text += ',';
        text += json::stringText(key);
        text += ':';
        if (const int* i = std::get_if<int>(&value)) {
            text += std::to_string(*i);
        } else if (f) {
            text += json::floatText(*f);
        } else {
            text += json::stringText(std::get<std::string>(value));
        }
    }
    text += '}';
    return storage_.atomicReplace(file_, text).ok;
}

template <class T>
T Preferences::get(std::string_view key, T fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // get_if gives null when another type is stored, so no conversion takes place: getFloat on a
    // key set with setInt returns the fallback.
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : fallback;
}

// Replaces the old value together with its type. The map compares string_view keys directly, so a
// std::string key is built only for a new entry.
void Preferences::set(std::string_view key, Value value) {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
}

bool Preferences::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }
int Preferences::getInt(std::string_view key, int fallback) const { return get<int>(key, fallback); }
float Preferences::getFloat(std::string_view key, float fallback) const { return get<float>(key, fallback); }
std::string Preferences::getString(std::string_view key, std::string_view fallback) const {
    return get<std::string>(key, std::string(fallback));
}
void Preferences::setInt(std::string_view key, int value) { set(key, value); }
void Preferences::setFloat(std::string_view key, float value) { set(key, value); }
void Preferences::setString(std::string_view key, std::string_view value) { set(key, std::string(value)); }

void Preferences::deleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void Preferences::deleteAll() { values_.clear(); }

}  // namespace engine
