#pragma once
// Reading clips and animation graphs from their JSON form. Only the animation .cpp files
// include this; it brings in the JSON library's forward declarations alone.
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/AnimationClip.h"

namespace engine::animjson {

// The first problem met while reading, with the place it was found ("clips[2].events[0]").
struct Problem {
    std::string where;
    std::string what;
    bool empty() const { return what.empty(); }
    std::string text() const { return where.empty() ? what : where + ": " + what; }
};

// Accessors that record the first problem and give the fallback after it. `key` names a
// member of object `obj`; `where` is the object's own place.
class Reader {
public:
    Problem problem;
    bool ok() const { return problem.empty(); }
    bool fail(std::string where, std::string what);

    bool isObject(const nlohmann::json& j, const std::string& where);
    std::string string(const nlohmann::json& obj, const char* key, const std::string& where, bool required,
                       std::string fallback = {});
    float number(const nlohmann::json& obj, const char* key, const std::string& where, bool required,
                 float fallback = 0);
    int integer(const nlohmann::json& obj, const char* key, const std::string& where, bool required,
                int fallback = 0);
    bool boolean(const nlohmann::json& obj, const char* key, const std::string& where, bool required,
                 bool fallback = false);
    // The array under `key`; a missing key gives nullptr (a problem only when required).
    const nlohmann::json* array(const nlohmann::json& obj, const char* key, const std::string& where,
                                bool required);
};

// Reads one clip object; false (with reader.problem set) when it is not a valid clip.
bool readClip(Reader& reader, const nlohmann::json& j, const std::string& where, AnimationClip& out);

}  // namespace engine::animjson
