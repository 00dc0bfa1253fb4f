#pragma once
// A small key-value store of player and tool settings (ints, floats, strings), kept as one
// JSON file in the data folder. Changes stay in memory until save().
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Storage;

class Preferences {
public:
    static constexpr std::string_view kFileName = "preferences.json";

    // Reads the file at once. A missing file is an empty store. A file that cannot be
    // understood is moved aside to "<name>.bad" (one warning) and the store starts empty.
    explicit Preferences(Storage& storage, std::filesystem::path file = std::filesystem::path(kFileName));

    bool hasKey(std::string_view key) const;
    // A value is read back only as the type it was set with; any other type, or no value,
    // gives `fallback`.
    int getInt(std::string_view key, int fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    std::string getString(std::string_view key, std::string_view fallback = {}) const;
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes the whole store with an atomic replace; false (and one error line) on failure,
    // in which case the previous file is untouched.
    bool save();
    // Drops unsaved changes and reads the file again.
    void reload();

private:
    using Value = std::variant<int, float, std::string>;
    template <class T>
    T get(std::string_view key, T fallback) const;
    void set(std::string_view key, Value value);

    Storage& storage_;
    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace engine
