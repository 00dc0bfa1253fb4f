/*
 * Turns a string id into the text shown to the player. The constructor loads the table once; each
 * lookup then works out the language code from the saved choice and the device, searches that
 * language's list, then the source texts, and at last falls back to the id itself. Misses are
 * logged through a mutable set shared by the const lookups, so a text asked for repeatedly costs
 * one line. When no table could be loaded, lookups return the id and widgets keep their text.
 */
#include "progress/Translation.h"

#include <algorithm>
#include <array>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/TrText.h"

Translation::Translation() {
    data_ = TranslationData::load(TranslationData::contentFolder());
    if (!data_) engine::log::error("Translations: Try create without TranslationData");
}

Translation* Translation::GetInstance() { return &engine::World::current().service<Translation>(); }

std::string Translation::languageCode(int languageSystem, engine::SystemLanguage device) {
    // Index 0 ("none") is left out on purpose, so it falls through to the device language, as do
    // negative values and 18 or more. A stored 12 gives "fr"; a stored 5 gives "en".
    if (languageSystem > 0 && languageSystem < static_cast<int>(kChoices.size()))
        return std::string(kChoices[static_cast<std::size_t>(languageSystem)]);
    // No choice (or one no menu can store): the device language.
    switch (device) {
        case engine::SystemLanguage::French: return "fr";
        case engine::SystemLanguage::German: return "de";
        case engine::SystemLanguage::Italian: return "it";
        case engine::SystemLanguage::Japanese: return "ja";
        case engine::SystemLanguage::Korean: return "ko";
        case engine::SystemLanguage::Portuguese: return "pt";
        case engine::SystemLanguage::Russian: return "ru";
        case engine::SystemLanguage::Spanish: return "es";
        case engine::SystemLanguage::Turkish: return "tk";
        case engine::SystemLanguage::ChineseSimplified: return "zh";
        default: return "en";
    }
}

// Starts at 1, so "none" is not accepted as a code. "en" gives 2 although 4 to 9 hold it too.
int Translation::choiceFor(std::string_view code) {
    // The first index that gives the code: the older ones for the languages they still name.
    for (std::size_t i = 1; i < kChoices.size(); ++i)
        if (kChoices[i] == code) return static_cast<int>(i);
    return -1;
}

std::string Translation::getSystemLanguage() const {
    return languageCode(SGamePackageSaveNew::GetInstance()->getLanguage(),
                        engine::World::current().service<engine::Device>().language());
}

std::string Translation::getString(const std::string& str) const {
    if (!data_) return str;
    // An entry counts as found even when its translation is empty, and is returned as it stands.
    // The source text is reached only when the language has no list or its list lacks the id.
    if (const auto* lang = data_->language(getSystemLanguage()))
        if (const auto* e = lang->find(str)) return e->translation;
    if (const auto* e = data_->OriginalText.find(str)) return e->translation;
    reportMissing(str);
    return str;
}

void Translation::reportMissing(const std::string& str) const {
    // A table's ids begin with its group's name ("CombosData_8_0", "QuestData12").
    const std::string group = str.substr(
        0, static_cast<std::size_t>(std::find_if(str.begin(), str.end(), [](char c) {
                                        // The group is the leading run of ASCII letters, so
                                        // "QuestData12" gives "QuestData". An id that starts with
                                        // anything else gives an empty group and goes straight to
                                        // the warning for a single id.
                                        return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
                                    }) - str.begin()));
    if (!group.empty() && !data_->hasGroup(group)) {
        // A deleted group file: one line for all of its texts.
        if (reported_.insert("group:" + group).second)
            engine::log::error("Translations: no group {} was loaded (is {} missing?); its texts show their ids",
                               group, (TranslationData::contentFolder() / (group + ".json")).string());
        return;
    }
    if (reported_.insert(str).second) engine::log::warning("Translations: no text has the id \"{}\"", str);
}

void Translation::getString(engine::Text& component, const std::string& str) const {
    if (!data_) return;
    component.setText(getString(str));
}

void Translation::resetLanguage(engine::GameObject& root) const {
    for (TrText* t : root.getComponentsInChildren<TrText>(false)) t->resetTranslate();
}
