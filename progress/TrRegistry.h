#pragma once
// The authoring step shared by every translatable table: turns the source texts typed into
// a table's text fields into string ids and registers them in the translation table, then
// writes the table's group file back. Nothing calls it while the game runs.
//
//   TrRegistry::update(TrPrefix(), [&](const TrRegistry::Visit& visit) {
//       for (std::size_t i = 0; i < quests.size(); ++i)
//           visit(quests[i].description, "QuestData" + std::to_string(i));
//   });
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "progress/TranslationData.h"

class TrRegistry {
public:
    // Hands over one text field, in the table's order, with the id it gets if its text is new.
    using Visit = std::function<void(std::string& field, const std::string& newId)>;

    // The translation table of the content, opened for the group `prefix`. Nothing (and the
    // line "TrScriptableObject: Try update without TranslationData") when it is missing.
    static std::optional<TrRegistry> open(std::string prefix);

    // One text: the id the field must hold from now on. A text that starts with the prefix
    // is an id already and gets an empty entry in each language that lacks it; a source
    // text reuses the id of the group's identical source text, or is registered as `newId`.
    std::string process(const std::string& text, const std::string& newId);

    // Writes the group back when something changed. False when it could not be written.
    bool save();

    bool changed() const { return changed_; }
    const std::string& prefix() const { return prefix_; }
    const TranslationData& table() const { return table_; }

    // The whole step: open, visit every field, save. False when the table is missing or the
    // group could not be saved (the fields then keep what they held before).
    static bool update(std::string prefix, const std::function<void(const Visit&)>& visitFields);
    // The same for a plain list of texts whose new ids are `idPrefix` followed by the index.
    static bool updateList(std::string prefix, std::vector<std::string>& texts, std::string_view idPrefix);

private:
    TrRegistry(std::string prefix, TranslationData table) : prefix_(std::move(prefix)), table_(std::move(table)) {}

    std::string prefix_;
    TranslationData table_;
    bool changed_ = false;
};
