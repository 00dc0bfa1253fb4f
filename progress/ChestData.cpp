/*
 * Reads the chest table and registers its titles as translatable strings. Load() parses the text
 * once per world into a slot kept as a world service, and later calls return that same table, so
 * each world has its own copy. TrUpdate() works on a loaded object and passes its non-empty titles
 * to TrRegistry.
 */
#include "progress/ChestData.h"

#include <numeric>
#include <optional>

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"
#include "engine/scene/World.h"
#include "progress/TrRegistry.h"

namespace {
// `tried` is separate from `table` so that a failed read is remembered and not repeated on each
// call.
struct LoadedChestData {
    bool tried = false;
    std::optional<ChestData> table;
};
}  // namespace

// Packs of {3, 2, 5} give 10 cards; an empty list gives 0.
int ChestData::Chest::cardCount() const { return std::accumulate(itemsPerPack.begin(), itemsPerPack.end(), 0); }

const ChestData* ChestData::Load() {
    auto& loaded = engine::World::current().service<LoadedChestData>();
    if (!loaded.tried) {
        loaded.tried = true;
        if (auto text = engine::World::current().resources().loadText(kResource)) {
            ChestData table;
            if (engine::json::overlay(table, *text, kResource)) {
                // Pieces are counted per cart in a fixed array; an item past its end would
                // be counted nowhere (or overwrite something else).
                if (table.items.size() > kMaxItems) {
                    engine::log::warning("ChestData: {} items, only the first {} are used", table.items.size(),
                                         kMaxItems);
                    table.items.resize(kMaxItems);
                }
                // Reached only when the overlay succeeded, so a half-read table is never handed
                // out.
                loaded.table = std::move(table);
            }
        } else {
            engine::log::error("ChestData: the chest table {} is missing", kResource);
        }
    }
    return loaded.table ? &*loaded.table : nullptr;
}

void ChestData::TrUpdate() {
    const std::string prefix = TrPrefix();
    TrRegistry::update(prefix, [&](const TrRegistry::Visit& visit) {
        // The id uses the row number, so skipping an empty title does not renumber the later ones.
        for (std::size_t i = 0; i < items.size(); ++i)
            if (!items[i].title.empty()) visit(items[i].title, prefix + std::to_string(i));
        // The underscore keeps the ids apart: item 0 is "ChestData0", chest 0 is "ChestData_0".
        for (std::size_t j = 0; j < chest.size(); ++j)
            if (!chest[j].title.empty()) visit(chest[j].title, prefix + "_" + std::to_string(j));
    });
}
