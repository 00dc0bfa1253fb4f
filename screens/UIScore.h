#pragma once
// The score screen after a run: the run's distance, nuts and value and the player's nut bank
// (counted up as the screen opens), the three quest slots, the paying and replacing of the
// quests the run finished (one by one, each with its reward shown), a mark on the workshop
// button when something there has become affordable, and the way on: the main menu, a new
// run, the workshop. The buttons wait 3 s before they take a press.
#include <array>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progress/QuestData.h"
#include "progress/WorkshopData.h"

class UIScore : public engine::Behaviour {
public:
    struct Values {
        engine::Ref<engine::Text> Run;        // the run's value, grown by the quests it paid
        engine::Ref<engine::Text> Distancia;
        engine::Ref<engine::Text> Tuercas;
        engine::Ref<engine::Text> Total;      // the nut bank
    };
    struct ScoreQuest {
        engine::Ref<engine::Image> QuestIcon;
        engine::Ref<engine::Text> Description;
        engine::Ref<engine::Text> Reward;
        engine::Ref<engine::GameObject> Row;   // moved by the removal animation
        engine::Ref<engine::GameObject> Done;  // the stamp a finished quest gets
    };

    static constexpr float kButtonWait = 3;
    // The opening counts the values up; the removal of a quest stamps it, pays it, slides it
    // out and brings the next one in.
    static constexpr float kOpeningSeconds = 1.2f;
    static constexpr float kPayAt = 0.6f;
    static constexpr float kSlideOutAt = 1.2f;
    static constexpr float kRemoveAt = 1.6f;

    const QuestData* questData = nullptr;  // loaded at the start when unset
    Values ResumePopup;
    std::array<ScoreQuest, 3> ResumeQuest;
    engine::Ref<engine::GameObject> notification;
    int run = 0;
    std::vector<engine::Ref<engine::Button>> buttons;
    float timeActivateButtons = kButtonWait;
    std::array<bool, 3> questRewarded{};

    UIScore();

    void start() override;
    void update() override;

    void CheckQuests(int index);
    void RewardQuest0() { rewardQuest(0); }
    void RewardQuest1() { rewardQuest(1); }
    void RewardQuest2() { rewardQuest(2); }
    void RemoveQuest(int index);
    void GotoMainMenu();
    void GotoLoading();
    void GotoWorkshop();

    void changeButtons(bool on);
    void SetupResumePopup();
    void SetupGameValues();
    void SetupNotification();
    bool ShowNotification() const;
    // Whether the workshop offers something for `nuts` to a player with this record.
    static bool affordable(const WorkshopData& table, int nuts, bool wado, bool tuli, int magnet, int startTurbo,
                           int turbo, int bulletTime);
    void RemoveQuestAnimation(int i);
    void RewardPendingQuest();
    void ScaleByEnd();

    // The screen is still opening or removing a quest.
    bool busy() const { return opening_ < kOpeningSeconds || removing_ >= 0; }

private:
    void rewardQuest(int slot);
    void leave(int scene);
    void showValues(float fraction);
    void pulse(engine::Text* text);
    void stepRemoval(float dt);

    float opening_ = 0;       // real seconds since the screen opened
    bool checked_ = false;    // the opening has handed over to the quest check
    int removing_ = -1;       // the slot whose removal is playing
    float removingFor_ = 0;
    bool removalPaid_ = false;
    bool left_ = false;
};
