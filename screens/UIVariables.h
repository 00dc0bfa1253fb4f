#pragma once
// The data side of the main menu: the three quest rows and their removal, the options popup's
// volumes, fullscreen switch and pages (behind the parental gate), the language choice, the
// nuts and keys on show, and the two notification marks (a workshop upgrade is affordable; a
// chest is ready). Its panels open and close through UIAnimatorCtr on the same object.
#include <array>
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UiEvent.h"

namespace engine {
class Button;
class Image;
class Slider;
class Text;
class Toggle;
class ToggleGroup;
}  // namespace engine

class CheckParental;
class QuestData;

class UIVariables : public engine::Behaviour {
public:
    struct QuestUIData {
        engine::Ref<engine::Image> icon;
        engine::Ref<engine::Text> description;
        engine::Ref<engine::Text> nuts;
        engine::Ref<engine::Button> trash;
    };
    struct OptionPopupData {
        engine::Ref<engine::Slider> sfxVolumen;
        engine::Ref<engine::Slider> musicVolumen;
    };
    // The maker's pages, settings from content ("ui/pages"); an empty address hides its button.
    struct Pages {
        std::string termsOfUse, privacyPolicy, moreAppsIphone, moreAppsAndroid, facebook, twitter, web;
        template <class V> void fields(V& v) {
            v("termsOfUse", termsOfUse);
            v("privacyPolicy", privacyPolicy);
            v("moreAppsIphone", moreAppsIphone);
            v("moreAppsAndroid", moreAppsAndroid);
            v("facebook", facebook);
            v("twitter", twitter);
            v("web", web);
        }
    };
    static constexpr const char* kPagesResource = "ui/pages";
    static constexpr const char* kMessageBoxPath = "UI/Canvas/MessageBox";
    // A quest can be removed once it has been held this long.
    static constexpr double kQuestRemovableHours = 72;

    engine::Ref<CheckParental> ParentalControl;
    engine::UiEvent<> ParentalControlCorrect;  // its listeners open the options popup
    OptionPopupData OptionPopup;
    engine::Ref<engine::ToggleGroup> LanguagePopup;
    engine::Ref<engine::GameObject> esButton, enButton;
    const QuestData* _questData = nullptr;
    std::array<QuestUIData, 3> Quests;
    int questNumber = -1;
    engine::Ref<engine::GameObject> notificationPanel, notificationIcon, notificationKipu;
    engine::Ref<engine::GameObject> ChestNotification;
    // Beyond the phone's menu: what a desktop player expects to see and set.
    engine::Ref<engine::Toggle> fullscreenToggle;
    engine::Ref<engine::Text> nutsText, keysText;
    std::array<engine::Ref<engine::GameObject>, 6> pageButtons;  // terms, privacy, more apps, facebook, twitter, web
    Pages pages;

    UIVariables();

    void start() override;
    void update() override;

    void OpenParentalControl();
    void OpenOptionPopup();
    void SetupOptionPopup();
    void SetSFXVolumen();
    void SetMusicVolumen();
    void SetFullscreen(bool on);
    void TermAndCondition();
    void PrivacyPolicy();
    void MoerApps();
    void Facebook();
    void Twitter();
    void KipuWeb();
    void EditUserConsent() {}
    void SetupLanguagePopup();
    void onLanguagePress(int /*toggleId*/) {}
    void toggleLanguage();
    // The language popup's choice of one of the eleven languages by its code; a call for a
    // choice that is not on (the one the group just turned off) changes nothing.
    void selectLanguage(const std::string& code);
    void SetupLanguageButtons();
    void SetupQuest();
    void SetupCounters();
    void AskRemoveQuest(int QuestNumber);
    void RemoveQuestYes();
    void RemoveQuestNo() {}
    void RemoveQuest(int QuestNumber);
    bool ShowNotification() const;
    void SetupNotification();
    void toggleKipuNotification(bool /*isPlayerOpen*/) {}
    // Whether a chest can be opened now (the chest mark's rule).
    static bool chestReady();
    // Whether the quest of a row may be removed: held for kQuestRemovableHours or more.
    static bool questRemovable(const std::string& startTime);
    // The price of removing the quest of a row; -1 when the row or the table is missing.
    int removalPrice(int row) const;

private:
    void openPage(const std::string& address);
    void loadPages();
    engine::GameObject* findLanguageChoice(const std::string& code) const;

    bool reportedDate_ = false;
};
