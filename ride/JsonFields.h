#pragma once
// Reading the terrain and prop records: a field keeps its value when its key is absent; a
// present key of the wrong type throws and fails the whole load. Only for the .cpp files that
// load those records, since it pulls in the JSON library.
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Vector3.h"

namespace json_fields {

template <class T> void read(const nlohmann::json& j, const char* key, T& out) {
    if (auto it = j.find(key); it != j.end()) out = it->template get<T>();
}

inline void readVector(const nlohmann::json& j, const char* key, engine::Vector3& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_array() || it->size() != 3) throw std::runtime_error(std::string(key) + " must be [x, y, z]");
    out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

}  // namespace json_fields
