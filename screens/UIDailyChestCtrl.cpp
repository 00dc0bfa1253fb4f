/*
 * Counts down to the daily chest's ready time, then lets a tap open it and pays its nuts through
 * one card. Setup() draws the closed chest and starts a repeating refresh, which sets waitingOpen
 * once the time has come. toggleChest() stops that refresh and schedules SetupCards(), and
 * OnCardTapped() pays, moves the cycle on, stores the next ready time and returns to Setup(). The
 * save record holds the step and the time; waitingOpen and cardsListening_ keep the ready and
 * dealing phases apart.
 */
#include "screens/UIDailyChestCtrl.h"

#include <algorithm>

#include "engine/anim/TweenSystem.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progress/ChestDataTimer.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/SSaveLoad.h"
#include "progress/Translation.h"
#include "screens/ScreenWidgets.h"
#include "services/SSoundManager.h"
#include "services/ShopTally.h"

using widgets::setSprite;
using widgets::setText;
using widgets::show;

namespace {
SGamePackageSaveNew& record() { return *SGamePackageSaveNew::GetInstance(); }
void play(TypeSound s) { SSoundManager::GetInstance()->playSoundFX(s); }
}  // namespace

// The timers below call UpdateDailyChestTime and SetupCards by these names, so the strings must
// stay equal in both places.
UIDailyChestCtrl::UIDailyChestCtrl() {
    expose("toggleChest", &UIDailyChestCtrl::toggleChest);
    expose("soundButton", &UIDailyChestCtrl::soundButton);
    expose("UpdateDailyChestTime", &UIDailyChestCtrl::UpdateDailyChestTime);
    expose("SetupCards", &UIDailyChestCtrl::SetupCards);
}

// An index outside the table, such as -1 or 7, counts as step 0, so the result can index
// NutsRewards directly.
int UIDailyChestCtrl::step() const {
    const int s = record().dailyOpeningChestIndex;
    return s >= 0 && s < static_cast<int>(NutsRewards.size()) ? s : 0;
}

// Without the daily entry in the table the wait is 0 hours.
int UIDailyChestCtrl::hoursToOpen() const {
    return data && static_cast<int>(data->chest.size()) > ChestData::kDailyChest
               ? data->chest[static_cast<std::size_t>(ChestData::kDailyChest)].hoursToOpen
               : 0;
}

void UIDailyChestCtrl::start() {
    if (!data) data = ChestData::Load();
    Setup();
}

void UIDailyChestCtrl::Setup() {
    if (auto* img = dailyChest.chestImage.get()) img->setSprite(dailyChest.chestClose);
    setText(dailyChest.CardNumbers, engine::formatInt(NutsRewards[static_cast<std::size_t>(step())]));
    if (data && static_cast<int>(data->chest.size()) > ChestData::kDailyChest)
        setText(dailyChest.Title,
                Translation::GetInstance()->getString(data->chest[static_cast<std::size_t>(ChestData::kDailyChest)].title));
    else
        engine::log::error("Daily chest: the chest table has no daily chest");
    setText(dailyChest.Timer, engine::formatInt(hoursToOpen()) + "h");
    show(dailyChest.TimeObject, true);
    show(dailyChest.particlesObject, false);
    show(dailyChest.ExplosionChest, false);
    if (auto* n = NutCounter.get()) n->setText(engine::formatInt(record().player_nuts));
    // Setup() runs again after taps and payouts; without the cancel the repeating calls would pile
    // up.
    cancelInvoke("UpdateDailyChestTime");
    // The first refresh runs at once, so the full duration written above does not stand for a
    // second in place of the real remaining time.
    UpdateDailyChestTime();
    invokeRepeating("UpdateDailyChestTime", kTimerStep, kTimerStep);
}

void UIDailyChestCtrl::UpdateDailyChestTime() {
    SGamePackageSaveNew& save = record();
    const engine::DateTime now = SGamePackageSaveNew::now();
    const engine::DateTime stored = SGamePackageSaveNew::readDateTime(save.dailyChestStartDateTime);
    const engine::DateTime ready = chest_timer::boundedReadyTime(stored, now, hoursToOpen());
    if (ready != stored) {
        engine::log::warning("Daily chest: the clock went back; ready in {} h at most", hoursToOpen());
        // The corrected time has to be stored: if it were worked out afresh from now on each tick,
        // the countdown would stand still.
        save.dailyChestStartDateTime = engine::formatDateTime(ready);
        SSaveLoad::save();
    }
    const engine::TimeSpan remaining = ready - now;
    if (remaining.days() < 0 && save.dailyOpeningChestIndex != 0) {
        // Ready for a whole day and not opened: the cycle starts again.
        save.dailyOpeningChestIndex = 0;
        SSaveLoad::save();
        setText(dailyChest.CardNumbers, engine::formatInt(NutsRewards[0]));
    }
    if (remaining.wholeSeconds() <= 0) {
        // Ticks go on while the chest waits for its tap, so the effects and the sound start on the
        // first one only. The cycle check above still runs on the later ones.
        if (waitingOpen) return;
        waitingOpen = true;
        show(dailyChest.TimeObject, false);
        show(dailyChest.particlesObject, true);
        ShakeDailyChest();
        play(TS_CHEST_READY);
        return;
    }
    setText(dailyChest.Timer, chest_timer::text(remaining));
}

// The shake repeats on unscaled time until toggleChest() cancels it.
void UIDailyChestCtrl::ShakeDailyChest() {
    if (auto* img = dailyChest.chestImage.get())
        engine::TweenSystem::of(engine::World::current())
            .shakeRotation(img->gameObject(), {0, 0, 6}, 1.5f,
                           engine::TweenOptions().delay(0.5f).loop(engine::LoopType::Loop).ignoreTimeScale());
}

void UIDailyChestCtrl::toggleChest() {
    engine::log::info("toggleChest dailyChest");
    if (dealing()) return;
    // A tap during the countdown just redraws the chest and restarts the refresh.
    if (!waitingOpen) {
        Setup();
        return;
    }
    engine::log::info("Open Chest Now");
    // The stored ready time is still in the past here, so another tick would mark the chest ready
    // again and restart the shake and sound during the opening.
    cancelInvoke("UpdateDailyChestTime");
    if (auto* img = dailyChest.chestImage.get()) {
        // The looping shake is cancelled before the rotation is reset, or it would tilt the open
        // chest again.
        engine::TweenSystem::of(engine::World::current()).cancel(img->gameObject());
        img->transform().setLocalRotation(engine::Quaternion::identity());
        img->setSprite(dailyChest.chestOpen);
    }
    waitingOpen = false;
    show(dailyChest.particlesObject, false);
    show(dailyChest.ExplosionChest, true);
    play(TS_CHEST_OPENNING);
    // Until the card is dealt the chest is neither ready nor waiting: a second tap does nothing.
    cardsListening_ = true;
    // The record is not touched until the card is tapped, so leaving during the delay leaves the
    // chest ready and unpaid.
    invoke("SetupCards", kDealDelay);
}

void UIDailyChestCtrl::SetupCards() {
    CardManager* viewer = cardMng.get();
    if (!viewer) {
        cardsListening_ = false;
        return;
    }
    // Removing an earlier handler first keeps one per owner; two would pay the same card twice.
    viewer->onCardTapped.removeOwner(this);
    viewer->onCardTapped.add([this](int idx) { OnCardTapped(idx); }, this);
    cardsListening_ = true;
    viewer->cardsData.clear();
    viewer->cardsData.push_back({viewer->NutSprite, -1, NutsRewards[static_cast<std::size_t>(step())], false, "shop_nuts_card"});
    // Switching the viewer off and on makes it go through a fresh enable with the new card, even
    // if it was already showing.
    viewer->gameObject().setActive(false);
    viewer->gameObject().setActive(true);
}

void UIDailyChestCtrl::OnCardTapped(int idx) {
    CardManager* viewer = cardMng.get();
    if (!viewer || idx < 0 || idx >= static_cast<int>(viewer->cardsData.size())) return;
    engine::log::info("Card {} Tapped of {}", idx, viewer->cardsData.size());
    SGamePackageSaveNew& save = record();
    save.player_nuts += viewer->cardsData[static_cast<std::size_t>(idx)].pieces;
    ++ShopTally::of().dailyChestsOpened;
    ++ShopTally::of().cardsTaken;
    if (auto* n = NutCounter.get()) n->setText(engine::formatInt(save.player_nuts));
    show(dailyChest.particlesObject, false);
    show(dailyChest.ExplosionChest, false);
    setText(dailyChest.Timer, engine::formatInt(hoursToOpen()) + "h");
    if (auto* img = dailyChest.chestImage.get()) img->setSprite(dailyChest.chestClose);
    // The step wraps after the last reward: step 6, worth 200 nuts, is followed by (6 + 1) % 7 =
    // 0, worth 10.
    save.dailyOpeningChestIndex = (step() + 1) % static_cast<int>(NutsRewards.size());
    // The next wait runs from this tap, not from the moment the chest became ready.
    save.dailyChestStartDateTime = engine::formatDateTime(SGamePackageSaveNew::now().addHours(hoursToOpen()));
    SSaveLoad::save();
    // The viewer is shared, so the handler must go before another screen's cards are dealt, or
    // they would pay here too.
    viewer->onCardTapped.removeOwner(this);
    cardsListening_ = false;
    // This is cleared before Setup(), whose immediate refresh returns early for a ready chest
    // while waitingOpen is set.
    waitingOpen = false;
    Setup();
}

void UIDailyChestCtrl::soundButton() { play(TS_CLICK); }

void UIDailyChestCtrl::onDestroy() {
    // The handler captures this object, so it must not outlive it in the viewer.
    if (CardManager* viewer = cardMng.get()) viewer->onCardTapped.removeOwner(this);
}
