/*
 * Turns authored source texts into string ids. `update` opens a registry on the loaded translation
 * table, runs `process` on each visited field, saves the group, and only then stores the ids in
 * the fields. `process` works on the table in memory and marks it changed; `save` is the step that
 * reaches the disk. A failure before or during the save leaves the caller's fields as they were.
 */
#include "progress/TrRegistry.h"

#include <utility>

#include "engine/core/Log.h"

std::optional<TrRegistry> TrRegistry::open(std::string prefix) {
    if (!TranslationData::validGroupName(prefix)) {
        engine::log::error("TrScriptableObject: \"{}\" is not a usable prefix", prefix);
        return std::nullopt;
    }
    auto table = TranslationData::load(TranslationData::contentFolder());
    if (!table) {
        engine::log::error("TrScriptableObject: Try update without TranslationData");
        return std::nullopt;
    }
    return TrRegistry(std::move(prefix), std::move(*table));
}

// A new id should itself start with `prefix_`: on the next run that is how the field is recognised
// as holding an id and not a source text.
std::string TrRegistry::process(const std::string& text, const std::string& newId) {
    auto registerEverywhere = [&](const std::string& id) {
        for (auto& lang : table_.Languages)
            if (!lang.find(prefix_, id)) {
                lang.translations.push_back({prefix_, id, ""});
                changed_ = true;
            }
    };

    if (text.starts_with(prefix_)) {
        registerEverywhere(text);
        return text;
    }
    // Two fields with the same text share one id: if "Jump" was registered as QuestData0, a later
    // "Jump" offered as QuestData3 also gets QuestData0.
    if (const auto* same = table_.OriginalText.findText(prefix_, text)) return same->stringId;

    if (auto* taken = table_.OriginalText.find(prefix_, newId)) {
        // The field's text was edited: the id now stands for the new text. A second entry
        // with the same id would never be found, so the old one is rewritten; its
        // translations are kept for the translators to revise.
        engine::log::warning("TrScriptableObject: {} changes from \"{}\" to \"{}\"; check its translations", newId,
                             taken->translation, text);
        taken->translation = text;
    } else {
        table_.OriginalText.translations.push_back({prefix_, newId, text});
        // Stays equal to the number of source entries, as `load` set it; a rewritten entry adds
        // none.
        ++table_.nextStringId;
    }
    changed_ = true;
    registerEverywhere(newId);
    return newId;
}

bool TrRegistry::save() {
    if (!changed_) return true;
    if (!table_.saveGroup(TranslationData::contentFolder(), prefix_)) return false;
    // Cleared only after a successful write, so a repeated call after a failure tries again.
    changed_ = false;
    return true;
}

bool TrRegistry::update(std::string prefix, const std::function<void(const Visit&)>& visitFields) {
    auto registry = open(std::move(prefix));
    if (!registry) return false;
    // Fields change only once their ids are safely written.
    std::vector<std::pair<std::string*, std::string>> ids;
    visitFields([&](std::string& field, const std::string& newId) {
        // Holds the field's address until after the save, so the visitor must not add, remove or
        // move table rows meanwhile.
        ids.emplace_back(&field, registry->process(field, newId));
    });
    if (!registry->save()) return false;
    for (auto& [field, id] : ids) *field = std::move(id);
    return true;
}

bool TrRegistry::updateList(std::string prefix, std::vector<std::string>& texts, std::string_view idPrefix) {
    return update(std::move(prefix), [&](const Visit& visit) {
        for (std::size_t i = 0; i < texts.size(); ++i) visit(texts[i], std::string(idPrefix) + std::to_string(i));
    });
}
