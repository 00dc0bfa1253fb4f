#pragma once
// Facts about the device the game runs on: its language, screen size and density. The
// window back-end sets the screen facts; tests set any of them.
#include <optional>
#include <string_view>

namespace engine {

enum class SystemLanguage : int {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,  // no script or region given
    ChineseSimplified,
    ChineseTraditional,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hindi,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    Unknown,
};

std::string_view languageName(SystemLanguage language);  // "French", for logs

// The language of a POSIX locale name such as "fr_FR.UTF-8", "pt-BR" or "zh_TW". Chinese is
// simplified for CN and SG (or the Hans script), traditional for TW, HK and MO (or Hant),
// plain Chinese otherwise. "C" and "POSIX" are English; an empty or unknown name is Unknown.
SystemLanguage languageFromLocale(std::string_view locale);
// The first set and non-empty of LC_ALL, LC_MESSAGES and LANG decides, as for messages.
SystemLanguage languageFromEnvironment();
SystemLanguage languageFromEnvironment(const char* lcAll, const char* lcMessages, const char* lang);
// A language chosen by code on the command line: the game's own codes ("tk" is Turkish,
// "zh" simplified Chinese) or any locale name. Nothing for a code that names no language.
std::optional<SystemLanguage> languageFromCode(std::string_view code);

// The kind of system the game runs on; platform stand-ins that behave differently per kind
// (how a rewarded video treats the game's time) read it.
enum class RuntimePlatform : int { Desktop, Android, IPhone };

class Device {
public:
    Device();  // language from the environment, a 1280 x 720 screen, density not reported (0)

    SystemLanguage language() const { return language_; }
    void setLanguage(SystemLanguage language) { language_ = language; }
    // `--lang CODE`: false (one warning, language unchanged) when the code names no language.
    bool setLanguageOverride(std::string_view code);

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void setScreenSize(int width, int height);
    // Dots per inch as the platform reports them; 0 when it reports none.
    float dpi() const { return dpi_; }
    void setDpi(float dpi) { dpi_ = dpi; }

    RuntimePlatform platform() const { return platform_; }
    void setPlatform(RuntimePlatform platform) { platform_ = platform; }

private:
    SystemLanguage language_;
    RuntimePlatform platform_ = RuntimePlatform::Desktop;
    int screenWidth_ = 1280;
    int screenHeight_ = 720;
    float dpi_ = 0.0f;
};

}  // namespace engine
