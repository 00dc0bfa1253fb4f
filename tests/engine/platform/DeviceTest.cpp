/*
 * Checks how a system language is derived from locale names, from environment values and from an
 * explicit override on a Device. The first two are free functions tested with plain inputs, so the
 * real environment plays no part. The override accepts more spellings than the locale parser and
 * replaces the language set before it.
 */
#include <gtest/gtest.h>

#include "engine/platform/Device.h"

using engine::SystemLanguage;

TEST(Device, LanguageFromLocaleNames) {
    // The language part decides, not the country: "ca_ES" is Catalan, not Spanish. Case is ignored
    // ("IT_it"), and encoding or modifier suffixes are dropped. Chinese also needs a script or
    // region to choose a variant. "french" shows that a longer word is not matched by its first
    // two letters.
    const std::pair<const char*, SystemLanguage> cases[] = {
        {"fr_FR.UTF-8", SystemLanguage::French},
        {"de_DE@euro", SystemLanguage::German},
        {"ca_ES.UTF-8", SystemLanguage::Catalan},
        {"pt-BR", SystemLanguage::Portuguese},
        {"en_US", SystemLanguage::English},
        {"es", SystemLanguage::Spanish},
        {"tr_TR.ISO-8859-9", SystemLanguage::Turkish},
        {"ru_RU.KOI8-R", SystemLanguage::Russian},
        {"ja_JP.eucJP", SystemLanguage::Japanese},
        {"ko_KR.UTF-8", SystemLanguage::Korean},
        {"IT_it", SystemLanguage::Italian},
        {"nb_NO.UTF-8", SystemLanguage::Norwegian},
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {"zh_SG", SystemLanguage::ChineseSimplified},
        {"zh-Hans", SystemLanguage::ChineseSimplified},
        {"zh_TW.Big5", SystemLanguage::ChineseTraditional},
        {"zh_HK", SystemLanguage::ChineseTraditional},
        {"zh-Hant-CN", SystemLanguage::ChineseTraditional},  // script wins when it comes first
        {"zh", SystemLanguage::Chinese},
        {"zh.UTF-8", SystemLanguage::Chinese},
        {"C", SystemLanguage::English},
        {"C.UTF-8", SystemLanguage::English},
        {"POSIX", SystemLanguage::English},
        {"", SystemLanguage::Unknown},
        {"xx_YY", SystemLanguage::Unknown},
        {"french", SystemLanguage::Unknown},
    };
    for (const auto& [locale, expected] : cases)
        EXPECT_EQ(engine::languageFromLocale(locale), expected)
            << locale << " gave " << engine::languageName(engine::languageFromLocale(locale));
}

TEST(Device, EnvironmentPrecedenceIsLcAllThenLcMessagesThenLang) {
    using engine::languageFromEnvironment;
    // The arguments stand in order of precedence, so the first usable one wins even when all three
    // name a language.
    EXPECT_EQ(languageFromEnvironment("fr_FR", "de_DE", "es_ES"), SystemLanguage::French);
    EXPECT_EQ(languageFromEnvironment("", "de_DE", "es_ES"), SystemLanguage::German);
    EXPECT_EQ(languageFromEnvironment(nullptr, nullptr, "es_ES"), SystemLanguage::Spanish);
    EXPECT_EQ(languageFromEnvironment(nullptr, nullptr, nullptr), SystemLanguage::Unknown);
}

TEST(Device, LanguageOverrideTakesGameCodesAndLocales) {
    engine::Device device;
    device.setLanguage(SystemLanguage::Catalan);
    // "tk" is a code of the game's own for Turkish.
    EXPECT_TRUE(device.setLanguageOverride("tk"));
    EXPECT_EQ(device.language(), SystemLanguage::Turkish);
    // As an override a bare "zh" means Simplified, while languageFromLocale leaves it as plain
    // Chinese.
    EXPECT_TRUE(device.setLanguageOverride("zh"));
    EXPECT_EQ(device.language(), SystemLanguage::ChineseSimplified);
    EXPECT_TRUE(device.setLanguageOverride("zh_TW"));
    EXPECT_EQ(device.language(), SystemLanguage::ChineseTraditional);
    EXPECT_TRUE(device.setLanguageOverride("FR"));
    EXPECT_EQ(device.language(), SystemLanguage::French);
    // A rejected override returns false and leaves the last accepted one in force.
    EXPECT_FALSE(device.setLanguageOverride("klingon"));
    EXPECT_EQ(device.language(), SystemLanguage::French);
}
