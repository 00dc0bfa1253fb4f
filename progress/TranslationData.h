#pragma once
// The translation table: the source texts and one list of translations per language.
//
// On disk the table is the folder "languages" of the content, one file per group (the
// table that registered the texts), so that each authored table keeps its own texts:
//   {"group": "CombosData", "texts": [{"id": "CombosData_8_0", "source": "Jump", "es": "Salto", ...}]}
// A missing language key is a text not yet translated (an empty translation).
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TranslationData {
public:
    struct TranslationEntry {
        std::string grougId;      // the group, i.e. the prefix of the table that registered it
        std::string stringId;
        std::string translation;  // empty: not yet translated
        bool operator==(const TranslationEntry&) const = default;
    };

    struct Language {
        std::string languageId;
        std::vector<TranslationEntry> translations;

        // The first entry with this id, whatever its group (ids are case-sensitive).
        const TranslationEntry* find(std::string_view stringId) const;
        TranslationEntry* find(std::string_view group, std::string_view stringId);
        // The first entry of the group whose text is exactly `text`.
        const TranslationEntry* findText(std::string_view group, std::string_view text) const;
        bool operator==(const Language&) const = default;
    };

    // The languages of the table, in the order they are kept and written.
    static constexpr std::array<std::string_view, 11> kLanguageCodes = {
        "es", "en", "pt", "ru", "tk", "fr", "de", "it", "ja", "ko", "zh"};

    int nextStringId = 0;  // authoring counter; the running game does not read it
    Language OriginalText{"original", {}};
    std::vector<Language> Languages;

    const Language* language(std::string_view code) const;
    Language* language(std::string_view code);

    // The content's "languages" folder, where the table lives.
    static std::filesystem::path contentFolder();

    // The table from a "languages" folder: every *.json in it, in file-name order. A file
    // that cannot be read costs one log line and the others still load. Nothing when the
    // folder itself is missing.
    static std::optional<TranslationData> load(const std::filesystem::path& folder);

    // Writes the group back to the file it came from (or "<group>.json" for a new group),
    // pretty-printed, texts in table order. Refuses (false, one log line) to overwrite a
    // file that failed to load, so that a damaged file is never replaced by a partial one.
    bool saveGroup(const std::filesystem::path& folder, std::string_view group) const;

    // A group file of that name was loaded.
    bool hasGroup(std::string_view group) const;

    // A group name fit to be a file name: letters, digits and '_' only.
    static bool validGroupName(std::string_view group);

private:
    struct GroupFile {
        std::string group;
        std::filesystem::path file;
    };
    std::vector<GroupFile> groupFiles_;                // where each loaded group came from
    std::vector<std::filesystem::path> rejectedFiles_;  // files that failed to load
};
