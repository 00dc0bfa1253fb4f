#pragma once
// Player-facing texts by string id, in the language the player chose or the device's.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "progress/TranslationData.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// ---- What the localization reads from outside -------------------------------------------
// The content folder, the player's language choice and the device language, kept in one
// place (a world service) until the content resources, the save record's operations and
// the device facts are reachable through the world. Tests set them here.
enum class DeviceLanguage {
    Catalan,
    Chinese,  // no script or region given
    ChineseSimplified,
    ChineseTraditional,
    English,
    French,
    German,
    Italian,
    Japanese,
    Korean,
    Portuguese,
    Russian,
    Spanish,
    Turkish,
    Other,    // a language the game has no mapping for
    Unknown,  // the device reports none
};

// The language of a locale name such as "fr_FR.UTF-8", "pt-BR" or "zh_TW".
DeviceLanguage deviceLanguageFromLocale(std::string_view locale);

struct TranslationInputs {
    std::filesystem::path contentRoot = KIPU_SOURCE_DIR "/content";
    int languageSystem = -1;                      // the save record's choice
    std::optional<DeviceLanguage> deviceOverride;  // unset: from LC_ALL, LC_MESSAGES, LANG

    DeviceLanguage deviceLanguage() const;
    static TranslationInputs& current();  // of the current world
};

// ASCII-only lower case: ids must not change with the player's culture ("I" stays "i").
std::string toLowerAscii(std::string_view s);
// -----------------------------------------------------------------------------------------

class Translation {
public:
    // Loads the table from the content's "languages".
    Translation();

    static Translation* GetInstance();

    // The language code in force: the player's choice, else the device language.
    std::string getSystemLanguage() const;
    // Sets the widget's text to the text for `str`. Without a table the widget is left as is.
    void getString(engine::Text& component, const std::string& str) const;
    // The text for `str` in the language in force; the id itself when no list has it.
    std::string getString(const std::string& str) const;
    // Re-translates the TrText components of `root` and its active descendants.
    void resetLanguage(engine::GameObject& root) const;

    const TranslationData* data() const { return data_ ? &*data_ : nullptr; }

    // The language code for a choice and a device language (the rule getSystemLanguage applies).
    static std::string languageCode(int languageSystem, DeviceLanguage device);

private:
    std::optional<TranslationData> data_;
};
