#pragma once
// Player-facing texts by string id, in the language the player chose or the device's.
#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "progress/TranslationData.h"

namespace engine {
class GameObject;
class Text;
enum class SystemLanguage : int;
}  // namespace engine

class Translation {
public:
    // Loads the table from the content's "languages". The language in force is read at each
    // lookup from the save record and the device, so a change shows at the next lookup.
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
    static std::string languageCode(int languageSystem, engine::SystemLanguage device);
    // The choice (a languageSystem value) that gives a language code; -1 for a code none gives.
    static int choiceFor(std::string_view code);

    // The player's choices by index. Indexes 4 to 9 once named languages that were no longer
    // offered and give English, as saves made then expect; the menu's choice of every language
    // stores the others from 12 on.
    static constexpr std::array<std::string_view, 18> kChoices = {
        "none", "es", "en", "pt", "en", "en", "en", "en", "en", "en", "ru", "tk", "fr", "de", "it", "ja", "ko", "zh"};

private:
    // Says once why a text shows its id: its group's file is missing, or the group lacks it.
    void reportMissing(const std::string& str) const;

    std::optional<TranslationData> data_;
    mutable std::set<std::string> reported_;  // ids, and groups without a file, already named
};
