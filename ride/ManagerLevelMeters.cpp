/*
 * Turns the cart's x position into a difficulty level by searching one of two band tables. The
 * tables must be loaded before start(), which derives the window of the first repetition from
 * their last entries. The search also moves the state on: going past the last fixed band switches
 * to the repeating table, and going past the end of a repetition shifts the window. Such a call
 * returns level 1, and the next one searches the new place.
 */
#include "ride/ManagerLevelMeters.h"

#include <cmath>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "progress/permanentVariables.h"

// Tables loaded after this do not move the two ends. With a fixed table ending at 1000 and a
// repeating one ending at 500, the first window runs from 1000 to 1500.
void ManagerLevelMeters::start() {
    maxMetersFixedLevel = MetersLevelFixed.empty() ? 0 : MetersLevelFixed.back().meters;
    maxMetersInfiniteLevel =
        maxMetersFixedLevel + (MetersLevelInfinite.empty() ? 0 : MetersLevelInfinite.back().meters);
    restartLevel = permanentVariables::GetInstance()->getRestartLevel();
}

namespace {
// x truncated toward zero; a position beyond the int range (or NaN) must not be undefined.
long long truncatedX(float x) {
    // NaN fails both comparisons below and would reach the integer cast, so it is caught first.
    if (std::isnan(x)) return 0;
    double t = std::trunc(static_cast<double>(x));
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<long long>(t < lo ? lo : (t > hi ? hi : t));
}
}  // namespace

int ManagerLevelMeters::levelDifficulty() {
    if (MetersLevelFixed.size() < kMinFixedBands || MetersLevelInfinite.size() < kMinInfiniteBands) {
        engine::log::error("ManagerLevelMeters: level tables too short ({} fixed, {} infinite bands)",
                           MetersLevelFixed.size(), MetersLevelInfinite.size());
        return 1;
    }
    engine::GameObject* cart = car.get();
    if (!cart) {
        engine::log::error("ManagerLevelMeters: no car to measure");
        return 1;
    }
    long long b = truncatedX(cart->transform().position().x);
    // The length check above guarantees entry 5. With that entry at 800, a cart at x = 20 counts
    // as 820.
    if (restartLevel == TRL_MORE10000) b += MetersLevelFixed[5].meters;
    return isMetersFixed ? fixedLevel(b) : infiniteLevel(b);
}

// Fixed bands exclude both ends: a distance exactly on a boundary is level 1.
int ManagerLevelMeters::fixedLevel(long long b) {
    // A match returns the level of the band's upper entry, and a distance before the first entry
    // falls through to level 1. With entries at 0, 100 and 200, b = 150 gives the third entry's
    // level.
    for (std::size_t i = 0; i + 1 < MetersLevelFixed.size(); ++i)
        if (MetersLevelFixed[i].meters < b && b < MetersLevelFixed[i + 1].meters) return MetersLevelFixed[i + 1].level;
    if (b > MetersLevelFixed.back().meters) isMetersFixed = false;
    return 1;
}

// Infinite bands include their upper end; past the window the next repetition begins.
int ManagerLevelMeters::infiniteLevel(long long b) {
    const long long base = maxMetersFixedLevel;
    for (std::size_t i = 0; i + 1 < MetersLevelInfinite.size(); ++i)
        if (base + MetersLevelInfinite[i].meters < b && b <= base + MetersLevelInfinite[i + 1].meters)
            return MetersLevelInfinite[i + 1].level;
    if (b > maxMetersInfiniteLevel) {
        // The window moves once per call: b = 1501 turns 1000 to 1500 into 1500 to 2000, and a
        // distance several repetitions ahead takes several calls to reach.
        maxMetersFixedLevel = maxMetersInfiniteLevel;
        maxMetersInfiniteLevel = maxMetersFixedLevel + MetersLevelInfinite.back().meters;
    }
    return 1;
}

namespace {
bool readBands(const nlohmann::json& doc, const char* key, std::vector<ManagerLevelMeters::TypeMetersLevel>& out) {
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_array()) {
        engine::log::error("level tables: \"{}\" is missing or not a list", key);
        return false;
    }
    constexpr long long lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    for (const auto& e : *it) {
        auto level = e.is_object() ? e.find("level") : e.end();
        auto meters = e.is_object() ? e.find("meters") : e.end();
        bool ok = e.is_object() && level != e.end() && meters != e.end() && level->is_number_integer() &&
                  meters->is_number_integer();
        if (ok) {
            // Read as 64 bits so that 3000000000 is refused rather than cut down to an int.
            auto l = level->get<long long>(), m = meters->get<long long>();
            ok = l >= lo && l <= hi && m >= lo && m <= hi;
            if (ok) out.push_back({static_cast<int>(l), static_cast<int>(m)});
        }
        if (!ok) {
            engine::log::error("level tables: every entry of \"{}\" needs integer \"level\" and \"meters\"", key);
            return false;
        }
    }
    return true;
}
}  // namespace

bool ManagerLevelMeters::loadTables(const std::string& jsonText) {
    nlohmann::json doc = nlohmann::json::parse(jsonText, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::log::error("level tables: not a JSON object");
        return false;
    }
    // Both tables are read into locals first, so an error in the second leaves the first unchanged
    // as well.
    std::vector<TypeMetersLevel> fixed, infinite;
    if (!readBands(doc, "MetersLevelFixed", fixed) || !readBands(doc, "MetersLevelInfinite", infinite)) return false;
    MetersLevelFixed = std::move(fixed);
    MetersLevelInfinite = std::move(infinite);
    return true;
}

bool ManagerLevelMeters::loadTablesFromResource(const std::string& resourcePath) {
    auto text = engine::World::current().resources().loadText(resourcePath);
    if (!text) {
        engine::log::error("level tables: no resource \"{}\"", resourcePath);
        return false;
    }
    return loadTables(*text);
}
