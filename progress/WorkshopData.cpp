/*
 * Loads the workshop table once per world and gives its texts their translation ids. Load keeps
 * the table in a service of the current world and hands out a pointer to that copy. TrUpdate walks
 * the whole table in a fixed order, while ProcessString registers a single text under a number the
 * caller chooses.
 */
#include "progress/WorkshopData.h"

#include <optional>

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"
#include "engine/scene/World.h"
#include "progress/TrRegistry.h"

namespace {
struct LoadedWorkshopData {
    bool tried = false;
    std::optional<WorkshopData> table;
};
}  // namespace

const WorkshopData* WorkshopData::Load() {
    auto& loaded = engine::World::current().service<LoadedWorkshopData>();
    if (!loaded.tried) {
        // Set before the read, so a missing or malformed table is tried, and logged, once per
        // world.
        loaded.tried = true;
        if (auto text = engine::World::current().resources().loadText(kResource)) {
            WorkshopData table;
            // The overlay fills a local table, so one that fails halfway is dropped and Load
            // answers nullptr.
            if (engine::json::overlay(table, *text, kResource)) loaded.table = std::move(table);
        } else {
            engine::log::error("WorkshopData: the workshop table {} is missing", kResource);
        }
    }
    return loaded.table ? &*loaded.table : nullptr;
}

std::string WorkshopData::ProcessString(const std::string& stringId, int gIdx) {
    // The visitor works on a copy; the caller must store the returned string itself.
    std::string field = stringId;
    const std::string newId = TrPrefix() + std::to_string(gIdx);
    TrRegistry::update(TrPrefix(), [&](const TrRegistry::Visit& visit) { visit(field, newId); });
    return field;
}

void WorkshopData::TrUpdate() {
    const std::string prefix = TrPrefix();
    TrRegistry::update(prefix, [&](const TrRegistry::Visit& visit) {
        // Every text takes the next number, so the ids do not depend on which are empty.
        int gIdx = 0;
        auto text = [&](std::string& field) {
            const std::string newId = prefix + std::to_string(gIdx++);
            if (!field.empty()) visit(field, newId);
        };
        // Each power-up uses six numbers, a title and five levels: turbo takes 0 to 5, so
        // BulletTimeTitle is 6 and the riders start at 24. Changing this order or kLevels shifts
        // the ids offered to later texts.
        auto power = [&](std::string& title, Levels& levels) {
            text(title);
            for (WorkshopLevel& level : levels) text(level.PanelDescription);
        };
        power(TurboTitle, TurboLevels);
        power(BulletTimeTitle, BulletTimeLevels);
        power(StartTurboTitle, StartTurboLevels);
        power(MagnetTitle, MagnetLevels);
        for (CharacterData* rider : {&TuliData, &WadoData}) {
            text(rider->Title);
            text(rider->PanelDescription);
        }
    });
}
