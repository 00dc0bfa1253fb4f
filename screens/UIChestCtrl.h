#pragma once
// The chest screen: the five keyed chests in a scrolling list. A key starts one chest (only
// one runs at a time); it becomes ready after its hours of real time, also while the game is
// closed. A rewarded video takes 30 minutes off the wait, nuts skip what is left (a price per
// remaining minute). A ready chest opens with a tap and deals its cards through the card
// viewer: pieces of carts for the garage, or nuts.
//
// The wait is kept as the chest's ready time in the save record and read on the world's wall
// clock. The clock shown is refreshed every second while the screen is open. A clock set back
// never makes a chest wait longer than its own duration from now: the ready time is brought
// back to now + the duration (and saved).
#include <array>
#include <string>
#include <vector>

#include "engine/core/DateTimeText.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "progress/ChestData.h"
#include "screens/CardManager.h"

namespace engine {
class Button;
class GameObject;
class Image;
class ScrollList;
class Text;
}  // namespace engine

class UIChestCtrl : public engine::Behaviour {
public:
    struct ChestCard {
        engine::Ref<engine::GameObject> Box;
        engine::Ref<engine::GameObject> particlesObject;
        engine::Ref<engine::Image> chestImage;
        std::string chestClose;
        std::string chestOpen;
        engine::Ref<engine::Text> CardNumbers;
        engine::Ref<engine::Text> Title;
        engine::Ref<engine::GameObject> TimeObject;
        engine::Ref<engine::Text> Timer;
        engine::Ref<engine::GameObject> keyButton;
        engine::Ref<engine::GameObject> OpenButton;
        engine::Ref<engine::Button> VideoButton;
        engine::Ref<engine::Button> NutsButton;
        engine::Ref<engine::Text> NutsButtonText;
        engine::Ref<engine::Image> Shadow;
        engine::Ref<engine::Text> ShadowText;
        engine::Ref<engine::Image> Clock;
        engine::Ref<engine::GameObject> NoKeysMsg;
        engine::Ref<engine::GameObject> ExplosionChest;
    };

    static constexpr int kChests = 5;
    static constexpr float kTimerStep = 1;  // seconds between timer refreshes
    static constexpr float kVideoMinutes = 30;
    static constexpr float kDealDelay = 3;  // the opening burst before the cards

    int nutsToOpenChest = 10;
    std::vector<std::string> clockImages;
    std::array<ChestCard, kChests> chests;
    const ChestData* data = nullptr;
    engine::Ref<engine::ScrollList> ensureVisible;
    engine::Ref<CardManager> cardMng;
    engine::Ref<engine::Text> KeyCounter;
    engine::Ref<engine::Text> NutCounter;

    bool waitingOpen = false;
    bool CenterChest = false;
    bool endAnim = true;
    int chestOpenend = -1;
    int tweenShadowIndex = -1;
    std::string lastAnimation;  // the state of the last chest animation played

    UIChestCtrl();

    void start() override;
    void update() override;
    void lateUpdate() override;
    void onDestroy() override;

    // --- the screen's controls ------------------------------------------------------------
    void UseKeyWithChest(int chestIndex);
    void Accelerate30Minutes();
    void OpenChestNow();
    void toggleChest(int i);
    void GoBack();
    void soundButton();
    void endedAnim();

    // --- the steps ------------------------------------------------------------------------
    void SetupChest();
    void UpdateChestTime();
    void ShakeChest();
    void SetupCards();
    void OnCardTapped(int idx);
    void openChest(int i);
    // The per-chest hooks: open (or close) chest k when it is not (or is) shown open.
    void openChest0() { openIf(0, false); }
    void openChest1() { openIf(1, false); }
    void openChest2() { openIf(2, false); }
    void openChest3() { openIf(3, false); }
    void openChest4() { openIf(4, false); }
    void closeChest0() { openIf(0, true); }
    void closeChest1() { openIf(1, true); }
    void closeChest2() { openIf(2, true); }
    void closeChest3() { openIf(3, true); }
    void closeChest4() { openIf(4, true); }
    void ShowShadow(int index);
    void changeColor(float value);
    void resetShadow();

    // The running chest (0-4), or -1: a number out of range in the record counts as none.
    int runningChest() const;
    // The running chest's ready time, as the record holds it.
    engine::DateTime readyTime() const;
    // The price of opening the running chest now.
    int priceNow() const;
    bool listeningForVideo() const { return videoListening_; }
    bool dealing() const;

private:
    void openIf(int i, bool shownOpen) {
        if ((chestOpenend == i) == shownOpen) openChest(i);
    }
    void refreshCounters();
    void setReadyTime(engine::DateTime t);
    void startTimer();
    void stopTimer();
    void showIdle(int i);
    void onVideoReward();
    void onVideoClosed();
    void stopListeningForVideo();
    void stopListeningForCards();
    bool videoListening_ = false;
    bool cardsListening_ = false;
    std::vector<std::uint64_t> videoHandlers_;
    int lastPriceLogged_ = -1;
};
