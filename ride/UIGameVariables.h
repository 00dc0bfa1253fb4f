#pragma once
// The run's heads-up display: the distance in metres, the run's nuts, the three quest slots
// (shown on the pause screen), the quest-completed banner, the tapping hand over the mud and
// a short caption that says why the cart stopped (a bad landing, a crash).
//
// Setting the metres is where the achievement engine's "distance" counter advances, and
// setting the total is where a run's earnings reach the player's bank (and the save file).
#include <array>
#include <string>

#include "engine/anim/TweenSystem.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progress/QuestData.h"
#include "ride/UIQuestInGame.h"

class UIGameVariables : public engine::Behaviour {
public:
    struct Points {
        engine::Ref<engine::Text> Meters;
        engine::Ref<engine::Text> Nuts;
        engine::Ref<engine::Text> Total;
    };
    struct QuestBanner {
        engine::Ref<UIQuestInGame> Popup;
        engine::Ref<engine::Image> QuestImg;
        engine::Ref<engine::Text> Description;
    };
    struct ScoreQuest {
        engine::Ref<engine::Image> QuestIcon;
        engine::Ref<engine::Text> Description;
        engine::Ref<engine::Text> Reward;
    };
    // Why the cart came to a stop, for its caption.
    enum class Mishap { BadLanding, Crash };

    static constexpr int kContinuePrice = 300;

    Points HUDPoints;
    QuestBanner InGameQuest;
    std::array<ScoreQuest, 3> ResumeQuest;  // rows of the pause screen
    engine::Ref<engine::Button> nutButton;    // of the reward popup
    engine::Ref<engine::Button> videoButton;  // of the reward popup; kept hidden
    engine::Ref<engine::Image> handImage;
    engine::Ref<engine::Text> mishapText;     // the stop caption
    const QuestData* questData = nullptr;     // the quest table; loaded at the start when unset
    int current_nuts = 0;
    int current_total = 0;
    int prev_meters = 0;

    UIGameVariables();

    void start() override;

    // The metres run. Negative values show as 0; every change moves the "distance" counter
    // by the difference. Reading gives what the display shows.
    void setMeters(int value);
    int getMeters() const;
    // Shows metres carried over from an earlier part of the run without counting them again:
    // they were counted before the run was continued.
    void carryMeters(int value);
    void setNuts(int value);
    int getNuts() const { return current_nuts; }
    // Credits the value (0 when negative) to the player's nuts and saves.
    void setTotal(int value);
    int getTotal() const { return current_total; }

    void handTap(bool enable);
    void changeColor(float value);
    void ScaleByEnd();
    // The reward popup's buttons: the video one hidden, the nut one usable with enough nuts.
    void SetupRewardPopup();
    void CheckInGameQuest0() { checkInGameQuest(0); }
    void CheckInGameQuest1() { checkInGameQuest(1); }
    void CheckInGameQuest2() { checkInGameQuest(2); }
    void SetupInGameQuest(int i);
    void SetupResumePopup();
    // Shows the stop caption for a moment.
    void showMishap(Mishap what);

    // The achievement of the quest in save slot `slot` ("Quest" + its row).
    static std::string questAchievement(int slot);
    // The translated description, the icon and the reward of the quest in save slot `slot`,
    // for the screens that list the quests.
    static void fillQuestRow(const QuestData* table, int slot, engine::Image* icon, engine::Text* description,
                             engine::Text* reward);

private:
    void checkInGameQuest(int slot);
    static const char* checkName(int slot);

    int shownMeters_ = 0;  // what the metres text shows, for a display without one
    engine::TweenId handBlink_ = 0;
};
