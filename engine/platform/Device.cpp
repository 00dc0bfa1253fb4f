/*
 * Works out which language the player uses and keeps it with the screen size. A locale name is cut
 * down to its language code, looked up in kCodes and, for Chinese, refined by the tags that follow
 * the code. The Device constructor takes its language from the environment, while
 * setLanguageOverride goes through languageFromCode, which puts the game's own codes before the
 * locale rules. An unrecognised name becomes Unknown on the first path and an empty optional on
 * the second.
 */
#include "engine/platform/Device.h"

#include "engine/core/Log.h"

#include <array>
#include <cstdlib>
#include <string>
#include <utility>

namespace engine {
namespace {

void logWarning(const std::string& line) { engine::log::warning(line); }

struct CodeLanguage {
    std::string_view code;
    SystemLanguage language;
};

// ISO 639 codes (with the retired "iw", "in" and "no" still met in the wild).
constexpr CodeLanguage kCodes[] = {
    {"af", SystemLanguage::Afrikaans},  {"ar", SystemLanguage::Arabic},     {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian},  {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},    {"cs", SystemLanguage::Czech},      {"da", SystemLanguage::Danish},
    {"nl", SystemLanguage::Dutch},      {"en", SystemLanguage::English},    {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},    {"fi", SystemLanguage::Finnish},    {"fr", SystemLanguage::French},
    {"de", SystemLanguage::German},     {"el", SystemLanguage::Greek},      {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},     {"hi", SystemLanguage::Hindi},      {"hu", SystemLanguage::Hungarian},
    {"is", SystemLanguage::Icelandic},  {"id", SystemLanguage::Indonesian}, {"in", SystemLanguage::Indonesian},
    {"it", SystemLanguage::Italian},    {"ja", SystemLanguage::Japanese},   {"ko", SystemLanguage::Korean},
    {"lv", SystemLanguage::Latvian},    {"lt", SystemLanguage::Lithuanian}, {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian},  {"no", SystemLanguage::Norwegian},  {"pl", SystemLanguage::Polish},
    {"pt", SystemLanguage::Portuguese}, {"ro", SystemLanguage::Romanian},   {"ru", SystemLanguage::Russian},
    {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
    {"bs", SystemLanguage::SerboCroatian}, {"sh", SystemLanguage::SerboCroatian},
    {"sk", SystemLanguage::Slovak},     {"sl", SystemLanguage::Slovenian},  {"es", SystemLanguage::Spanish},
    {"sv", SystemLanguage::Swedish},    {"th", SystemLanguage::Thai},       {"tr", SystemLanguage::Turkish},
    {"uk", SystemLanguage::Ukrainian},  {"vi", SystemLanguage::Vietnamese}, {"c", SystemLanguage::English},
    {"posix", SystemLanguage::English},
};

// Indexed by the enum's numeric value, so the order must match SystemLanguage exactly. The
// assertion below checks only the count: two swapped names would still compile and give wrong
// text.
constexpr std::string_view kNames[] = {
    "Afrikaans", "Arabic", "Basque", "Belarusian", "Bulgarian", "Catalan", "Chinese", "ChineseSimplified",
    "ChineseTraditional", "Czech", "Danish", "Dutch", "English", "Estonian", "Faroese", "Finnish", "French",
    "German", "Greek", "Hebrew", "Hindi", "Hungarian", "Icelandic", "Indonesian", "Italian", "Japanese", "Korean",
    "Latvian", "Lithuanian", "Norwegian", "Polish", "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",
    "Slovenian", "Spanish", "Swedish", "Thai", "Turkish", "Ukrainian", "Vietnamese", "Unknown",
};
static_assert(std::size(kNames) == static_cast<std::size_t>(SystemLanguage::Unknown) + 1);

// Changes ASCII letters only, whatever the C locale is set to, which is enough for language,
// region and script tags.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Walks the tags from left to right and the first one it knows decides. For "Hant-HK" the first
// tag, "hant", already gives traditional; for "Latn_SG" the tag "latn" is passed over and "sg"
// gives simplified.
SystemLanguage chineseVariant(std::string_view rest) {
    // Region and script tags after the language, e.g. "_TW", "-Hant-HK".
    std::size_t start = 0;
    while (start < rest.size()) {
        // With no further separator find_first_of gives npos, which min turns into the end of the
        // text; start then lands past the end and the loop stops.
        const std::size_t end = std::min(rest.find_first_of("_-", start), rest.size());
        const std::string tag = lower(rest.substr(start, end - start));
        if (tag == "cn" || tag == "sg" || tag == "hans") return SystemLanguage::ChineseSimplified;
        if (tag == "tw" || tag == "hk" || tag == "mo" || tag == "hant") return SystemLanguage::ChineseTraditional;
        start = end + 1;
    }
    return SystemLanguage::Chinese;
}

}  // namespace

std::string_view languageName(SystemLanguage language) {
    // A negative enum value wraps to a huge index, so this one comparison catches values out of
    // range on both sides.
    const auto i = static_cast<std::size_t>(language);
    return i < std::size(kNames) ? kNames[i] : "Unknown";
}

// "pt_BR.UTF-8" becomes "pt_BR", then the code "pt", which gives Portuguese. Where there is no
// separator, split is npos and the whole text is the code.
SystemLanguage languageFromLocale(std::string_view locale) {
    locale = locale.substr(0, locale.find_first_of(".@"));  // drop codeset and modifier
    const std::size_t split = locale.find_first_of("_-");
    const std::string code = lower(locale.substr(0, split));
    for (const auto& entry : kCodes) {
        if (entry.code != code) continue;
        // Only Chinese looks at what follows the code; for other languages the region is ignored,
        // so "en_US" and "en_GB" are both English.
        if (entry.language == SystemLanguage::Chinese && split != std::string_view::npos)
            return chineseVariant(locale.substr(split + 1));
        return entry.language;
    }
    return SystemLanguage::Unknown;
}

SystemLanguage languageFromEnvironment(const char* lcAll, const char* lcMessages, const char* lang) {
    // The first non-empty value settles it even if its language is unknown: with LC_ALL "xx_YY"
    // and LANG "fr_FR" the result is Unknown, not French.
    for (const char* value : {lcAll, lcMessages, lang})
        if (value && *value) return languageFromLocale(value);
    return SystemLanguage::Unknown;
}

SystemLanguage languageFromEnvironment() {
    return languageFromEnvironment(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

std::optional<SystemLanguage> languageFromCode(std::string_view code) {
    const std::string c = lower(code);
    // These two match the whole code only and must come before the general lookup, which does not
    // know "tk" and would give plain Chinese for "zh". A longer name such as "zh_TW" passes them
    // by and comes out as traditional.
    if (c == "tk") return SystemLanguage::Turkish;
    if (c == "zh") return SystemLanguage::ChineseSimplified;
    const SystemLanguage language = languageFromLocale(code);
    if (language == SystemLanguage::Unknown) return std::nullopt;
    return language;
}

Device::Device() : language_(languageFromEnvironment()) {}

bool Device::setLanguageOverride(std::string_view code) {
    const auto language = languageFromCode(code);
    if (!language) {
        // language_ is still the old value here, so the message names the language that stays in
        // use.
        logWarning(fmt::format("Unknown language code \"{}\"; keeping {}", code, languageName(language_)));
        return false;
    }
    language_ = *language;
    return true;
}

void Device::setScreenSize(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
}

}  // namespace engine
