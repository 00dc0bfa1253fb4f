/*
 * Reads the hint table on first use and keeps the result in a service of the current world, so
 * later calls get a pointer to the same copy. Steps are then looked up by flag, and both lookups
 * can answer nullptr. A separate translation pass offers the texts to the registry.
 */
#include "progress/TutorialData.h"

#include <optional>

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"
#include "engine/scene/World.h"
#include "progress/TrRegistry.h"

namespace {
// A failed load leaves tried true and table empty, so it is remembered and not repeated on the
// next call.
struct LoadedTutorialData {
    bool tried = false;
    std::optional<TutorialData> table;
};
}  // namespace

const TutorialData* TutorialData::Load() {
    auto& loaded = engine::World::current().service<LoadedTutorialData>();
    if (!loaded.tried) {
        loaded.tried = true;
        if (auto text = engine::World::current().resources().loadText(kResource)) {
            TutorialData table;
            if (engine::json::overlay(table, *text, kResource)) loaded.table = std::move(table);
        } else {
            engine::log::error("TutorialData: the tutorial table {} is missing", kResource);
        }
    }
    return loaded.table ? &*loaded.table : nullptr;
}

const TutorialData::TutorialStep* TutorialData::find(TutorialFlag flag) const {
    for (const TutorialStep& step : tutorial)
        if (step.StepFlag == flag) return &step;
    return nullptr;
}

void TutorialData::TrUpdate() {
    const std::string prefix = TrPrefix();
    TrRegistry::update(prefix, [&](const TrRegistry::Visit& visit) {
        // An empty text means "no text here": nothing to translate.
        for (std::size_t i = 0; i < tutorial.size(); ++i)
            if (!tutorial[i].UpperText.empty()) visit(tutorial[i].UpperText, prefix + "T" + std::to_string(i));
        // The number is the step's index, not a running count: step 3 offers T3 and B3 even if
        // earlier steps have no text.
        for (std::size_t i = 0; i < tutorial.size(); ++i)
            if (!tutorial[i].BottomText.empty()) visit(tutorial[i].BottomText, prefix + "B" + std::to_string(i));
    });
}
