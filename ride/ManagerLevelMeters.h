#pragma once
// Maps the cart's distance along x to the difficulty level that the prop placer uses: first
// through a fixed table of distance bands, then through a second table repeated without end.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "progress/TypeRestartLevel.h"

class ManagerLevelMeters : public engine::Behaviour {
public:
    // One band: `meters` is its upper end in world units along x.
    struct TypeMetersLevel {
        int level = 0;
        int meters = 0;
        bool operator==(const TypeMetersLevel&) const = default;
    };
    // Where a continued run picks up the bands (kept by the run's cross-scene state).
    using TypeRestartLevel = ::TypeRestartLevel;
    using enum ::TypeRestartLevel;

    // The fewest entries each table needs: a continued long run starts at fixed entry 5, and
    // every band search looks one entry ahead.
    static constexpr std::size_t kMinFixedBands = 6;
    static constexpr std::size_t kMinInfiniteBands = 2;

    engine::Ref<engine::GameObject> car;                // set at cart set-up
    std::vector<TypeMetersLevel> MetersLevelFixed;     // increasing meters
    std::vector<TypeMetersLevel> MetersLevelInfinite;  // increasing meters from each repetition's start
    int count = 0;                                     // unused
    TypeRestartLevel restartLevel = TRL_LESS10000;
    bool isMetersFixed = true;
    int maxMetersFixedLevel = 0;     // start of the current repetition of the infinite table
    int maxMetersInfiniteLevel = 0;  // end of the current repetition

    void start() override;
    // The level at the cart's current x.
    int levelDifficulty();
    void levelDifficultyByPowerUp() {}

    // Reads both tables from JSON text {"MetersLevelFixed": [{"level", "meters"}...],
    // "MetersLevelInfinite": [...]}. A malformed text logs one error and changes nothing.
    bool loadTables(const std::string& jsonText);
    // The same from a content resource of the current world.
    bool loadTablesFromResource(const std::string& resourcePath = kTablesResource);

    static constexpr const char* kTablesResource = "levels/meters";

private:
    int fixedLevel(long long b);
    int infiniteLevel(long long b);
};
