/*
 * Takes one chest at a time from idle through counting down and ready to dealt out, then back to
 * idle. The save record holds the chest's number and ready time, so start() can pick up a
 * countdown begun earlier; waitingOpen marks the ready stage. UpdateChestTime() is the repeated
 * step that refreshes price, buttons and clock and makes the chest ready. A tap then leads to
 * SetupCards(), which fills the viewer, and OnCardTapped() credits the cards and clears the chest
 * after the last. Code that changes the ready time relies on a later UpdateChestTime() to show it.
 */
#include "screens/UIChestCtrl.h"

#include <algorithm>

#include "engine/anim/TweenSystem.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "progress/ChestDataTimer.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/SSaveLoad.h"
#include "progress/Translation.h"
#include "ride/UITutorial.h"
#include "screens/ScreenWidgets.h"
#include "services/LocalAdSdk.h"
#include "services/SAdsManager.h"
#include "services/SScenesManager.h"
#include "services/SSoundManager.h"
#include "services/ShopTally.h"

using widgets::setSprite;
using widgets::setText;
using widgets::show;

namespace {

// Whether the keyboard focus is on `part` or inside it.
bool holdsFocus(const engine::Ref<engine::GameObject>& part) {
    const engine::EventSystem* events = engine::EventSystem::current();
    const engine::GameObject* focused = events ? events->selected() : nullptr;
    const engine::GameObject* p = part.get();
    return focused && p && focused->transform().isChildOf(p->transform());
}

// The focus was on a part that has just been hidden: it goes on to what the player presses
// next, so that the arrows start from there and not from nowhere.
void passFocus(bool had, engine::GameObject* next) {
    if (!had || !next) return;
    if (auto* events = engine::EventSystem::current()) events->setSelected(next);
}

SGamePackageSaveNew& record() { return *SGamePackageSaveNew::GetInstance(); }
void play(TypeSound s) { SSoundManager::GetInstance()->playSoundFX(s); }
engine::TweenSystem& tweens() { return engine::TweenSystem::of(engine::World::current()); }

constexpr const char* kNutsTitle = "shop_nuts_card";
// The veil stays at full strength for this many seconds and then fades for kShadowFade, so it is
// gone after three.
constexpr float kShadowHold = 1;
constexpr float kShadowFade = 2;
constexpr float kBoxGrow = 1.08f;
constexpr float kBoxSeconds = 0.35f;
}  // namespace

UIChestCtrl::UIChestCtrl() {
    expose("UseKeyWithChest", &UIChestCtrl::UseKeyWithChest);
    expose("Accelerate30Minutes", &UIChestCtrl::Accelerate30Minutes);
    expose("OpenChestNow", &UIChestCtrl::OpenChestNow);
    expose("toggleChest", &UIChestCtrl::toggleChest);
    expose("GoBack", &UIChestCtrl::GoBack);
    expose("soundButton", &UIChestCtrl::soundButton);
    expose("endedAnim", &UIChestCtrl::endedAnim);
    expose("UpdateChestTime", &UIChestCtrl::UpdateChestTime);
    expose("SetupCards", &UIChestCtrl::SetupCards);
    expose("ShowShadow", &UIChestCtrl::ShowShadow);
    expose("resetShadow", &UIChestCtrl::resetShadow);
    expose("openChest0", &UIChestCtrl::openChest0);
    expose("openChest1", &UIChestCtrl::openChest1);
    expose("openChest2", &UIChestCtrl::openChest2);
    expose("openChest3", &UIChestCtrl::openChest3);
    expose("openChest4", &UIChestCtrl::openChest4);
    expose("closeChest0", &UIChestCtrl::closeChest0);
    expose("closeChest1", &UIChestCtrl::closeChest1);
    expose("closeChest2", &UIChestCtrl::closeChest2);
    expose("closeChest3", &UIChestCtrl::closeChest3);
    expose("closeChest4", &UIChestCtrl::closeChest4);
}

// --- state ------------------------------------------------------------------------------

int UIChestCtrl::runningChest() const {
    // Gives -1 for no chest, a number out of range or a missing table. A result of 0 or more
    // therefore proves that `data` is set and that the number fits both `chests` and
    // `data->chest`, and callers index with it without further checks.
    const int i = record().openingChestIndex;
    return i >= 0 && i < kChests && data && i < static_cast<int>(data->chest.size()) ? i : -1;
}

// Despite the field's name, while a chest runs it holds the moment the chest will be ready, not
// the moment it was started.
engine::DateTime UIChestCtrl::readyTime() const {
    return SGamePackageSaveNew::readDateTime(record().openingChestStartDateTime);
}

void UIChestCtrl::setReadyTime(engine::DateTime t) { record().openingChestStartDateTime = engine::formatDateTime(t); }

// Worked out afresh from the time left at each call, so two calls may differ; keep the result
// where one price must be both checked and paid.
int UIChestCtrl::priceNow() const {
    return chest_timer::nutsPrice(readyTime() - SGamePackageSaveNew::now(), nutsToOpenChest);
}

// True from SetupCards() until the last card is taken. The delay between the tap and SetupCards()
// isn't included.
bool UIChestCtrl::dealing() const { return cardsListening_; }

void UIChestCtrl::refreshCounters() {
    setText(KeyCounter, engine::formatInt(record().keys));
    setText(NutCounter, engine::formatInt(record().player_nuts));
}

void UIChestCtrl::startTimer() {
    // Cancelled first so that two repeats can't run side by side. The direct call then brings the
    // screen up to date at once, and if it finds the chest ready it sets waitingOpen and no repeat
    // is started.
    cancelInvoke("UpdateChestTime");
    UpdateChestTime();
    if (runningChest() >= 0 && !waitingOpen) invokeRepeating("UpdateChestTime", kTimerStep, kTimerStep);
}

void UIChestCtrl::stopTimer() { cancelInvoke("UpdateChestTime"); }

// --- entering ---------------------------------------------------------------------------

void UIChestCtrl::start() {
    if (SAdsManager* ads = SAdsManager::instance()) ads->HideBanner();
    if (!data) data = ChestData::Load();
    // Tells a record with no chest (-1) from one whose number runningChest() refuses, and resets
    // the second kind to -1.
    if (record().openingChestIndex != -1 && runningChest() < 0) {
        engine::log::warning("Chests: the record names chest {}, which does not exist; none runs",
                             record().openingChestIndex);
        record().openingChestIndex = -1;
    }
    SetupChest();
    refreshCounters();
    // The bit is set before the panel is looked up, so the hint is not asked for again while the
    // bit stays in the record.
    if (!(record().tutorialState & TutorialData::DESBLOQUEA)) {
        record().tutorialState |= TutorialData::DESBLOQUEA;
        if (UITutorial* tutorial = UITutorial::instance()) tutorial->Open(TutorialData::DESBLOQUEA);
    }
}

void UIChestCtrl::showIdle(int i) {
    // Needs `data` and a number that fits both arrays; the callers check this. Exactly one of the
    // key button and the no-keys message ends up shown, depending on whether there is a key.
    ChestCard& c = chests[static_cast<std::size_t>(i)];
    if (auto* img = c.chestImage.get()) img->setSprite(c.chestClose);
    const ChestData::Chest& chest = data->chest[static_cast<std::size_t>(i)];
    setText(c.Timer, engine::formatInt(chest.hoursToOpen) + "h");
    show(c.TimeObject, true);
    show(c.OpenButton, false);
    show(c.particlesObject, false);
    show(c.Clock, false);
    show(c.ExplosionChest, false);
    show(c.keyButton, record().keys > 0);
    show(c.NoKeysMsg, record().keys <= 0);
}

void UIChestCtrl::SetupChest() {
    if (!data) {
        engine::log::error("Chests: no chest table; the screen shows no chests");
        return;
    }
    const Translation* tr = Translation::GetInstance();
    // The smaller of the two sizes: table entries without a card are left out, and cards without
    // an entry stay as the layout has them.
    const int n = std::min<int>(kChests, static_cast<int>(data->chest.size()));
    for (int i = 0; i < n; ++i) {
        ChestCard& c = chests[static_cast<std::size_t>(i)];
        const ChestData::Chest& chest = data->chest[static_cast<std::size_t>(i)];
        setText(c.CardNumbers, engine::formatInt(chest.cardCount()));
        setText(c.Title, tr->getString(chest.title));
        show(c.Shadow, false);
        showIdle(i);
    }
    // All the chests were put to idle above, the running one too; what follows changes just the
    // parts that differ for it.
    const int running = runningChest();
    if (running < 0) return;
    ChestCard& c = chests[static_cast<std::size_t>(running)];
    show(c.keyButton, false);
    show(c.particlesObject, false);
    show(c.NoKeysMsg, false);
    show(c.OpenButton, true);
    show(c.Clock, true);
    // Cleared before startTimer(), because UpdateChestTime() returns at once while it is set. The
    // open button and clock are shown earlier for a like reason: if the time ran out while the
    // player was away, the first update hides them again.
    waitingOpen = false;
    startTimer();
    openChest(running);
    // Asks lateUpdate() to bring this chest into view once, after the box animation begun by
    // openChest() has ended.
    CenterChest = true;
}

// --- starting, speeding up, opening at once ---------------------------------------------

void UIChestCtrl::UseKeyWithChest(int chestIndex) {
    if (!data || chestIndex < 0 || chestIndex >= std::min<int>(kChests, static_cast<int>(data->chest.size()))) return;
    if (runningChest() >= 0) {
        // Only one chest at a time: say why the key does nothing.
        if (runningChest() != chestIndex) ShowShadow(chestIndex);
        return;
    }
    if (record().keys <= 0) return;
    SGamePackageSaveNew& save = record();
    save.keys -= 1;
    refreshCounters();
    save.openingChestIndex = chestIndex;
    const ChestData::Chest& chest = data->chest[static_cast<std::size_t>(chestIndex)];
    // The end of the wait is stored, not its start: a 3-hour chest begun at 10:00 gets 13:00.
    setReadyTime(SGamePackageSaveNew::now().addHours(chest.hoursToOpen));
    ChestCard& c = chests[static_cast<std::size_t>(chestIndex)];
    // Asked before the button is hidden, since passFocus() needs to know where the focus was.
    const bool focused = holdsFocus(c.keyButton);
    show(c.keyButton, false);
    show(c.OpenButton, true);
    show(c.Clock, true);
    setText(c.NutsButtonText, engine::formatInt(priceNow()));
    waitingOpen = false;
    startTimer();
    {
        engine::Button* video = c.VideoButton.get();
        engine::Button* nuts = c.NutsButton.get();
        // Comes after startTimer(), whose update decides whether the video button is shown and can
        // be pressed. If it can't, the focus goes to the nuts button.
        engine::Button* next = video && video->gameObject().activeInHierarchy() && video->interactable() ? video : nuts;
        passFocus(focused, next ? &next->gameObject() : nullptr);
    }
    SSaveLoad::save();
    ++ShopTally::of().chestsStarted;
    play(TS_OPEN_BUTTON);
    // The other chests' key buttons now wait for this one.
    for (int i = 0; i < kChests; ++i)
        if (i != chestIndex) show(chests[static_cast<std::size_t>(i)].keyButton, record().keys > 0);
}

void UIChestCtrl::Accelerate30Minutes() {
    if (runningChest() < 0 || waitingOpen || videoListening_) return;
    UpdateChestTime();
    SAdsManager* ads = SAdsManager::instance();
    if (!ads || !ads->IsVideoRewardLoaded()) return;
    // The countdown rests while the video is on, so the chest doesn't turn ready behind it.
    // onVideoClosed() starts it again.
    stopTimer();
    videoListening_ = true;
    // These handlers belong to this one video: they remove themselves when it ends.
    ads->m_VideoRewardOK.add([this] { onVideoReward(); }, this);
    ads->m_VideoRewardClose.add([this] { onVideoClosed(); }, this);
    ads->ShowRewardBasedVideo();
    // Takes the same path as a closed video, which drops both handlers and restarts the timer;
    // otherwise the screen would wait for an end that doesn't come.
    if (!LocalAdSdk::of().showing()) onVideoClosed();  // nothing came on screen
}

void UIChestCtrl::onVideoReward() {
    // The handler goes first, so one video moves the time once even if the reward is reported
    // again.
    if (SAdsManager* ads = SAdsManager::instance()) ads->m_VideoRewardOK.removeOwner(this);
    if (runningChest() < 0) return;
    // Moves the ready time earlier, possibly into the past. Nothing is redrawn here: the update
    // made by onVideoClosed() shows the new time or finds the chest ready.
    setReadyTime(readyTime().addMinutes(-kVideoMinutes));
    SSaveLoad::save();
    ++ShopTally::of().chestsSpedUpByVideo;
}

void UIChestCtrl::onVideoClosed() {
    // Clears videoListening_ before the timer restarts, which lets update() enable the video
    // button again.
    stopListeningForVideo();
    startTimer();
}

void UIChestCtrl::stopListeningForVideo() {
    // Serves both the end of a video and onDestroy(), where there may be no video at all.
    videoListening_ = false;
    if (SAdsManager* ads = SAdsManager::instance()) {
        ads->m_VideoRewardOK.removeOwner(this);
        ads->m_VideoRewardClose.removeOwner(this);
    }
}

void UIChestCtrl::OpenChestNow() {
    if (runningChest() < 0 || waitingOpen) return;
    // Kept in a local so that the amount checked, taken and tallied is the same one, though the
    // clock moves on.
    const int price = priceNow();
    SGamePackageSaveNew& save = record();
    if (save.player_nuts < price) return;
    save.player_nuts -= price;
    ++ShopTally::of().chestsOpenedWithNuts;
    ShopTally::of().nutsSpent += price;
    refreshCounters();
    // Paying doesn't deal the cards. It moves the ready time to now, and the update at the end
    // finds no time left and makes the chest ready to tap.
    setReadyTime(SGamePackageSaveNew::now());
    SSaveLoad::save();
    play(TS_BUY_NUTS);
    UpdateChestTime();
}

// --- the timer --------------------------------------------------------------------------

void UIChestCtrl::UpdateChestTime() {
    const int running = runningChest();
    // With waitingOpen set the chest is already ready; this keeps the sound, shake and focus
    // change below from happening again.
    if (running < 0 || waitingOpen) return;
    ChestCard& c = chests[static_cast<std::size_t>(running)];
    const ChestData::Chest& chest = data->chest[static_cast<std::size_t>(running)];
    const engine::DateTime now = SGamePackageSaveNew::now();
    // A clock set back would stretch the wait: a chest due at 13:00 with the clock moved from
    // 10:00 to 05:00 would have 8 hours left. When the bounded time differs it is stored and saved
    // at once, so that priceNow() works from it too.
    const engine::DateTime ready = chest_timer::boundedReadyTime(readyTime(), now, chest.hoursToOpen);
    if (ready != readyTime()) {
        engine::log::warning("Chests: the clock went back; chest {} is ready in {} h at most", running,
                             chest.hoursToOpen);
        setReadyTime(ready);
        SSaveLoad::save();
    }
    const engine::TimeSpan remaining = ready - now;

    const int price = chest_timer::nutsPrice(remaining, nutsToOpenChest);
    // Logged when the price changes, not at each timer step.
    if (price != lastPriceLogged_) {
        engine::log::info("Nuts to open chest = {}", price);
        lastPriceLogged_ = price;
    }
    if (auto* b = c.NutsButton.get()) b->setInteractable(record().player_nuts >= price);
    setText(c.NutsButtonText, engine::formatInt(price));
    SAdsManager* ads = SAdsManager::instance();
    show(c.VideoButton, ads != nullptr);
    if (auto* b = c.VideoButton.get()) b->setInteractable(ads && ads->IsVideoRewardLoaded());

    // Counts whole seconds, so a remainder of less than one second is already ready.
    if (remaining.wholeSeconds() <= 0) {
        // Read before the parts are hidden, as in UseKeyWithChest().
        const bool focused = holdsFocus(c.OpenButton) || holdsFocus(c.keyButton);
        show(c.keyButton, false);
        show(c.OpenButton, false);
        show(c.TimeObject, false);
        show(c.Clock, false);
        waitingOpen = true;
        // The ready chest is what the player opens next.
        passFocus(focused, c.chestImage ? &c.chestImage->gameObject() : nullptr);
        show(c.particlesObject, true);
        ShakeChest();
        // Ends the repeat when this came from the timer. When it came from startTimer(),
        // waitingOpen keeps the repeat from being started.
        stopTimer();
        play(TS_CHEST_READY);
        return;
    }
    setText(c.Timer, chest_timer::text(remaining));
    // The number of pictures is handed to clockFace() to choose from; an empty list is skipped, as
    // there would be nothing to index.
    if (auto* clock = c.Clock.get(); clock && !clockImages.empty())
        clock->setSprite(clockImages[static_cast<std::size_t>(
            chest_timer::clockFace(remaining, chest.hoursToOpen, static_cast<int>(clockImages.size())))]);
}

void UIChestCtrl::ShakeChest() {
    const int running = runningChest();
    if (running < 0) return;
    // Loops without end and on real time, so something has to cancel it: toggleChest() does when
    // the player opens the chest.
    if (auto* img = chests[static_cast<std::size_t>(running)].chestImage.get())
        tweens().shakeRotation(img->gameObject(), {0, 0, 6}, 1.5f,
                               engine::TweenOptions().delay(0.5f).loop(engine::LoopType::Loop).ignoreTimeScale());
}

// --- tapping and dealing ----------------------------------------------------------------

void UIChestCtrl::toggleChest(int i) {
    engine::log::info("toggleChest {}", i);
    if (!data || i < 0 || i >= std::min<int>(kChests, static_cast<int>(data->chest.size()))) return;
    const int running = runningChest();
    // What a tap does depends on the running chest. With none, it opens or closes the tapped box;
    // with another one running, it shows the veil; on the running chest it does nothing until the
    // wait is over, and then it starts the deal.
    if (running < 0) {
        openChest(i);
        return;
    }
    if (running != i) {
        ShowShadow(i);
        return;
    }
    if (!waitingOpen) return;
    engine::log::info("Open Chest Now");
    ChestCard& c = chests[static_cast<std::size_t>(i)];
    if (auto* img = c.chestImage.get()) {
        // The shake may be stopped in mid-swing, so the rotation is set upright before the open
        // picture goes on.
        tweens().cancel(img->gameObject());
        img->transform().setLocalRotation(engine::Quaternion::identity());
        img->setSprite(c.chestOpen);
    }
    // A second tap during the delay now stops at the waitingOpen test above and can't start
    // another deal.
    waitingOpen = false;
    show(c.particlesObject, false);
    show(c.ExplosionChest, true);
    play(TS_CHEST_OPENNING);
    invoke("SetupCards", kDealDelay);
}

void UIChestCtrl::SetupCards() {
    const int running = runningChest();
    CardManager* viewer = cardMng.get();
    if (running < 0 || !viewer) return;
    const std::vector<int>& pack = data->chest[static_cast<std::size_t>(running)].itemsPerPack;
    const int n = static_cast<int>(pack.size());
    // Subscribes once per deal, so that a card isn't credited twice. The flag also makes dealing()
    // true, which holds GoBack() back.
    if (!cardsListening_) {
        cardsListening_ = true;
        viewer->onCardTapped.add([this](int idx) { OnCardTapped(idx); }, this);
    }
    viewer->cardsData.clear();
    engine::Random& random = engine::World::current().random();
    int nutCard = -1;
    // The chance of a nut card grows with the pack: 3 cards give about 3 in 5, and 5 or more make
    // it certain.
    if (random.value() <= static_cast<float>(n) / 5.0f) nutCard = random.range(0, n - 1);  // never the last
    const int items = static_cast<int>(data->items.size());
    for (int i = 0; i < n; ++i) {
        const int p = pack[static_cast<std::size_t>(i)];
        CardManager::cardData card;
        if (i == nutCard || items == 0) {
            // Nuts are worth 50 per piece: a pack entry of 4 becomes 200 nuts. An empty item table
            // turns the whole pack into nuts, as there is nothing to draw from.
            card = {viewer->NutSprite, -1, 50 * p, false, kNutsTitle};
        } else {
            const int e = random.range(0, items);
            const ChestData::ChestItem& item = data->items[static_cast<std::size_t>(e)];
            // The same number picks the item and its count in piecesOfCar. A cart that already has
            // its pieces pays nuts instead, at the rate of 50 per piece. Two cards for one cart
            // are both judged by the pieces held now, since none is credited until it is tapped.
            if (record().piecesOfCar[static_cast<std::size_t>(e)] < item.amountToUnlock)
                card = {item.cardImage, e, p, false, item.title};
            else
                card = {item.cardImage, 0, 50 * p, true, kNutsTitle};
        }
        viewer->cardsData.push_back(card);
    }
    // Switched off first so that switching on counts as a change even if the viewer was already
    // active.
    viewer->gameObject().setActive(false);
    viewer->gameObject().setActive(true);  // the viewer starts when enabled
}

void UIChestCtrl::OnCardTapped(int idx) {
    CardManager* viewer = cardMng.get();
    const int running = runningChest();
    if (!viewer || running < 0 || idx < 0 || idx >= static_cast<int>(viewer->cardsData.size())) return;
    const int count = static_cast<int>(viewer->cardsData.size());
    engine::log::info("Card {} Tapped of {}", idx, count);
    const CardManager::cardData& card = viewer->cardsData[static_cast<std::size_t>(idx)];
    SGamePackageSaveNew& save = record();
    // ToNuts has to be tested as well as -1: a converted card carries item number 0, and without
    // the flag its nuts would be added as pieces of the first item.
    if (card.itemIndex == -1 || card.ToNuts) {
        save.player_nuts += card.pieces;
    } else if (card.itemIndex < static_cast<int>(data->items.size())) {
        int& pieces = save.piecesOfCar[static_cast<std::size_t>(card.itemIndex)];
        // Capped at the amount needed: 9 of 10 plus a card of 4 gives 10. This also covers two
        // cards for the same cart in one deal.
        pieces = std::min(pieces + card.pieces, data->items[static_cast<std::size_t>(card.itemIndex)].amountToUnlock);
    }
    refreshCounters();
    ++ShopTally::of().cardsTaken;
    // The earlier cards change just the record and the counters. The last one by position ends the
    // round, clears the chest and writes the file.
    if (idx != count - 1) return;
    ++ShopTally::of().chestsOpened;

    openChest(running);  // closes it when shown open
    // From here runningChest() gives -1, so the lines below use the number kept in `running`.
    save.openingChestIndex = -1;
    save.openingChestStartDateTime = SGamePackageSaveNew::nowText();
    // Comes after the number is cleared and puts the card back to its closed look; the loop then
    // refreshes the key buttons of all the chests.
    showIdle(running);
    for (int i = 0; i < kChests && i < static_cast<int>(data->chest.size()); ++i)
        show(chests[static_cast<std::size_t>(i)].keyButton, save.keys > 0);
    SSaveLoad::save();
    // Makes dealing() false, so GoBack() works again.
    stopListeningForCards();
    waitingOpen = false;
}

void UIChestCtrl::stopListeningForCards() {
    cardsListening_ = false;
    if (CardManager* viewer = cardMng.get()) viewer->onCardTapped.removeOwner(this);
}

// --- animations, veil, list ---------------------------------------------------------------

void UIChestCtrl::openChest(int i) {
    if (i < 0 || i >= kChests) return;
    ChestCard& c = chests[static_cast<std::size_t>(i)];
    // Works as a switch: a call for the box already open closes it. For i = 2 the name built is
    // "OpenChest03", and "OpenChest03 0" when closing.
    const bool closing = chestOpenend == i;
    lastAnimation = "OpenChest0" + engine::formatInt(i + 1) + (closing ? " 0" : "");
    chestOpenend = closing ? -1 : i;
    endAnim = false;
    engine::GameObject* box = c.Box.get();
    // With no box there is no tween to report the end, so it is reported here; otherwise
    // lateUpdate() would wait for it.
    if (!box) {
        endedAnim();
        return;
    }
    const float to = closing ? 1.0f : kBoxGrow;
    tweens().scaleTo(*box, {to, to, 1}, kBoxSeconds,
                     engine::TweenOptions("easeOutBack").ignoreTimeScale().onComplete([this] { endedAnim(); }));
}

void UIChestCtrl::endedAnim() { endAnim = true; }

void UIChestCtrl::ShowShadow(int index) {
    if (index < 0 || index >= kChests) return;
    // One veil at a time: the previous one is put away first, and a second tap on the same chest
    // starts its veil afresh.
    if (tweenShadowIndex >= 0) resetShadow();
    tweenShadowIndex = index;
    ChestCard& c = chests[static_cast<std::size_t>(index)];
    engine::Image* shadow = c.Shadow.get();
    if (!shadow) return;
    shadow->gameObject().setActive(true);
    // Set by hand because the tween begins after a delay, and the veil must be at full strength
    // during that time.
    changeColor(1);
    tweens().value(shadow->gameObject(), 1.0f, 0.0f, kShadowFade, [this](float v) { changeColor(v); },
                   engine::TweenOptions("linear").delay(kShadowHold).ignoreTimeScale().onComplete([this] { resetShadow(); }));
}

void UIChestCtrl::changeColor(float value) {
    if (tweenShadowIndex < 0) return;
    ChestCard& c = chests[static_cast<std::size_t>(tweenShadowIndex)];
    // The veil is half transparent at its strongest while its text is solid: a value of 0.5 gives
    // 0.25 for the veil and 0.5 for the text.
    if (auto* s = c.Shadow.get()) s->setAlpha(0.5f * value);
    if (auto* t = c.ShadowText.get()) t->setAlpha(value);
}

void UIChestCtrl::resetShadow() {
    if (tweenShadowIndex < 0) return;
    ChestCard& c = chests[static_cast<std::size_t>(tweenShadowIndex)];
    if (auto* s = c.Shadow.get()) {
        // Cancels a fade still under way, then restores the full alpha for the next showing. The
        // number is cleared last because it is what finds the card.
        tweens().cancel(s->gameObject());
        s->setAlpha(0.5f);
        s->gameObject().setActive(false);
    }
    if (auto* t = c.ShadowText.get()) t->setAlpha(1);
    tweenShadowIndex = -1;
}

void UIChestCtrl::lateUpdate() {
    engine::ScrollList* list = ensureVisible.get();
    if (!list) return;
    const int running = runningChest();
    // Runs once per request: it waits for the box animation to end, glides to the running chest
    // and drops the request, leaving the player free to scroll.
    if (running >= 0 && CenterChest && endAnim) {
        if (auto* box = chests[static_cast<std::size_t>(running)].Box.get())
            if (auto* rect = box->getComponent<engine::RectTransform>()) list->centerOn(*rect, 0.3f);
        CenterChest = false;
    }
    // While a box is opening the list follows it frame by frame, without a glide, because its size
    // is still changing.
    if (chestOpenend >= 0 && !endAnim)
        if (auto* box = chests[static_cast<std::size_t>(chestOpenend)].Box.get())
            if (auto* rect = box->getComponent<engine::RectTransform>()) list->centerOn(*rect);
}

// --- every frame, leaving ---------------------------------------------------------------

void UIChestCtrl::update() {
    const int running = runningChest();
    // Keeps the two buttons right between timer steps. The repeat is stopped during a video, and
    // here videoListening_ also keeps the video button off until that video has ended.
    if (running >= 0 && !waitingOpen) {
        ChestCard& c = chests[static_cast<std::size_t>(running)];
        SAdsManager* ads = SAdsManager::instance();
        if (auto* b = c.VideoButton.get()) b->setInteractable(ads && ads->IsVideoRewardLoaded() && !videoListening_);
        // Nuts won elsewhere on the screen (the daily chest) count at once.
        if (auto* b = c.NutsButton.get()) b->setInteractable(record().player_nuts >= priceNow());
    }
}

void UIChestCtrl::GoBack() {
    // Leaving is refused during a deal, since the chest is cleared and the file written at the
    // last card.
    if (dealing()) return;
    SScenesManager::GetInstance()->PopScene(0);
}

void UIChestCtrl::soundButton() { play(TS_CLICK); }

void UIChestCtrl::onDestroy() {
    // The handlers capture `this` and sit in other objects' lists, so they have to be removed
    // before this one goes.
    stopListeningForVideo();
    stopListeningForCards();
}
