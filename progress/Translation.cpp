#include "progress/Translation.h"

#include <array>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "progress/TrText.h"

// ---- Outside inputs -----------------------------------------------------------------------

std::string toLowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

DeviceLanguage deviceLanguageFromLocale(std::string_view locale) {
    if (locale.empty()) return DeviceLanguage::Unknown;
    if (locale == "C" || locale == "POSIX" || locale.starts_with("C.")) return DeviceLanguage::English;
    // language[_REGION][.charset][@modifier], with '-' accepted between language and region
    const auto end = locale.find_first_of(".@");
    const std::string tag = toLowerAscii(locale.substr(0, end));
    const std::string lang = tag.substr(0, tag.find_first_of("_-"));
    struct Pair {
        std::string_view code;
        DeviceLanguage language;
    };
    static constexpr std::array<Pair, 13> kLanguages = {{
        {"ca", DeviceLanguage::Catalan},    {"en", DeviceLanguage::English},  {"fr", DeviceLanguage::French},
        {"de", DeviceLanguage::German},     {"it", DeviceLanguage::Italian},  {"ja", DeviceLanguage::Japanese},
        {"ko", DeviceLanguage::Korean},     {"pt", DeviceLanguage::Portuguese}, {"ru", DeviceLanguage::Russian},
        {"es", DeviceLanguage::Spanish},    {"tr", DeviceLanguage::Turkish},  {"zh", DeviceLanguage::Chinese},
        {"", DeviceLanguage::Unknown},
    }};
    DeviceLanguage found = DeviceLanguage::Other;
    for (const auto& p : kLanguages)
        if (p.code == lang) found = p.language;
    if (found != DeviceLanguage::Chinese) return found;

    // The rest of the tag: script and/or region, in any case.
    const std::string rest = lang.size() < tag.size() ? tag.substr(lang.size() + 1) : std::string();
    auto has = [&](std::string_view part) {
        std::size_t start = 0;
        while (start <= rest.size()) {
            std::size_t stop = rest.find_first_of("_-", start);
            if (stop == std::string::npos) stop = rest.size();
            if (rest.substr(start, stop - start) == part) return true;
            start = stop + 1;
        }
        return false;
    };
    if (has("hans") || has("cn") || has("sg")) return DeviceLanguage::ChineseSimplified;
    if (has("hant") || has("tw") || has("hk") || has("mo")) return DeviceLanguage::ChineseTraditional;
    return DeviceLanguage::Chinese;
}

DeviceLanguage TranslationInputs::deviceLanguage() const {
    if (deviceOverride) return *deviceOverride;
    // The variables that decide the language of messages, strongest first.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return deviceLanguageFromLocale(value);
    }
    return DeviceLanguage::Unknown;
}

TranslationInputs& TranslationInputs::current() { return engine::World::current().service<TranslationInputs>(); }

// ---- Translation --------------------------------------------------------------------------

Translation::Translation() {
    data_ = TranslationData::load(TranslationInputs::current().contentRoot / "languages");
    if (!data_) engine::log::error("Translations: Try create without TranslationData");
}

Translation* Translation::GetInstance() { return &engine::World::current().service<Translation>(); }

std::string Translation::languageCode(int languageSystem, DeviceLanguage device) {
    // The player's choice, by index; several entries are kept for languages no longer offered.
    static constexpr std::array<std::string_view, 12> kChoices = {"none", "es", "en", "pt", "en", "en",
                                                                  "en",   "en", "en", "en", "ru", "tk"};
    if (languageSystem > 0 && languageSystem < static_cast<int>(kChoices.size()))
        return std::string(kChoices[static_cast<std::size_t>(languageSystem)]);
    // No choice (or one no menu can store): the device language.
    switch (device) {
        case DeviceLanguage::French: return "fr";
        case DeviceLanguage::German: return "de";
        case DeviceLanguage::Italian: return "it";
        case DeviceLanguage::Japanese: return "ja";
        case DeviceLanguage::Korean: return "ko";
        case DeviceLanguage::Portuguese: return "pt";
        case DeviceLanguage::Russian: return "ru";
        case DeviceLanguage::Spanish: return "es";
        case DeviceLanguage::Turkish: return "tk";
        case DeviceLanguage::ChineseSimplified: return "zh";
        default: return "en";
    }
}

std::string Translation::getSystemLanguage() const {
    const auto& in = TranslationInputs::current();
    return languageCode(in.languageSystem, in.deviceLanguage());
}

std::string Translation::getString(const std::string& str) const {
    if (!data_) return str;
    if (const auto* lang = data_->language(getSystemLanguage()))
        if (const auto* e = lang->find(str)) return e->translation;
    if (const auto* e = data_->OriginalText.find(str)) return e->translation;
    return str;
}

void Translation::getString(engine::Text& component, const std::string& str) const {
    if (!data_) return;
    component.setText(getString(str));
}

void Translation::resetLanguage(engine::GameObject& root) const {
    for (TrText* t : root.getComponentsInChildren<TrText>(false)) t->resetTranslate();
}
