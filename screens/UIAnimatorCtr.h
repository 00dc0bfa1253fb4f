#pragma once
// The main menu's panels: opens and closes the settings strip and the options, language and
// quest popups by playing their animation states, plays a quest row's removal, blinks the
// tap-to-start prompt, sends the player to the other scenes and answers the back key
// (Escape, B): the open popup closes, else the player is asked whether to quit.
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "services/UIKit.h"

namespace engine {
class Animator;
class Image;
class Text;
}  // namespace engine

class UIAnimatorCtr : public engine::Behaviour {
public:
    static constexpr const char* kTapImagePath = "UI/Canvas/Root/MainMenu/DificultyPanel/TapToTicle";
    static constexpr const char* kTapTextPath = "UI/Canvas/Root/MainMenu/DificultyPanel/TapToTicle/Text";

    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Image> tapImage;
    engine::Ref<engine::Text> tapText;
    bool isAdjusmentOpen = false;
    bool isOptionsOpened = false;
    bool isLanguageOpened = false;
    bool isQuestOpened = false;
    // The popups' objects, where the keys' focus stays while each is open.
    engine::Ref<engine::GameObject> optionsPopup, languagePopup, questPopup;

    UIAnimatorCtr();

    void start() override;

    void toggleHUD();
    void toggleHUD2(int mode);
    void toggleWorkshop();
    void toggleCredites();
    void toggleChest();
    void toggleAdjusment();
    void openOptions();
    void closeOptions();
    void openLanguage();
    void closeLanguage();
    void openQuest();
    void closeQuest();
    void removeQuest0();
    void removeQuest1();
    void removeQuest2();
    // Whether the menu's animation has the state (a removal without one replaces at once).
    bool canPlay(const std::string& state) const;
    void changeColor(float value);

    // The back key, first match wins: options, quests, language, else the question to quit.
    void onBack();
    void askQuit();
    void quit();

private:
    void playState(const std::string& state);
    void openFocus(UIKit::PopupId& id, engine::GameObject* popup, const char* first);
    void closeFocus(UIKit::PopupId& id, engine::GameObject* popup);

    UIKit::PopupId screen_ = 0, options_ = 0, language_ = 0, quests_ = 0;
};
