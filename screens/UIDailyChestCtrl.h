#pragma once
// The daily chest: free, ready again a fixed number of hours (chest entry 5 of the chest
// table) after each opening, paying a growing number of nuts over a cycle of seven openings.
// A chest left ready for a full day or more sends the cycle back to its first step. It deals
// its one nut card through the chest screen's card viewer.
//
// The ready time is in the save record (a new record's chest is ready at once) and read on
// the world's wall clock; a clock set back never makes the chest wait longer than its own
// duration from now.
#include <array>
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "progress/ChestData.h"
#include "screens/CardManager.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

class UIDailyChestCtrl : public engine::Behaviour {
public:
    struct DailyChestCard {
        engine::Ref<engine::GameObject> Box;
        engine::Ref<engine::GameObject> particlesObject;
        engine::Ref<engine::Image> chestImage;
        std::string chestClose;
        std::string chestOpen;
        engine::Ref<engine::Text> CardNumbers;
        engine::Ref<engine::Text> Title;
        engine::Ref<engine::Text> Timer;
        engine::Ref<engine::GameObject> TimeObject;
        engine::Ref<engine::GameObject> ExplosionChest;
    };

    static constexpr float kTimerStep = 1;
    static constexpr float kDealDelay = 3;

    engine::Ref<engine::Text> NutCounter;
    DailyChestCard dailyChest;
    std::array<int, 7> NutsRewards = {10, 20, 40, 60, 100, 140, 200};
    const ChestData* data = nullptr;
    engine::Ref<CardManager> cardMng;

    bool waitingOpen = false;

    UIDailyChestCtrl();

    void start() override;
    void onDestroy() override;

    void toggleChest();
    void soundButton();
    void Setup();
    void UpdateDailyChestTime();
    void ShakeDailyChest();
    void SetupCards();
    void OnCardTapped(int idx);

    // The step of the cycle, kept inside 0-6 whatever the record holds.
    int step() const;
    int hoursToOpen() const;
    bool dealing() const { return cardsListening_; }

private:
    bool cardsListening_ = false;
};
