/*
 * Keeps the run's figures on the display and passes them on: metres go to the "distance" counter
 * as differences, and the total goes into the player's saved nuts. Unfinished quests are polled by
 * repeating calls made by name, each of which stops itself after opening the banner. The pause
 * screen, the banner and the reward popup in UIGameAnimatorCtr share fillQuestRow(). Widget
 * references may be empty: the widget is then skipped, while the figures are still kept. The
 * pulse, the blink and the stop caption run on real time.
 */
#include "ride/UIGameVariables.h"

#include <charconv>

#include "engine/core/TextFormat.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "progress/Achieve.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/SSaveLoad.h"
#include "progress/Translation.h"
#include "ride/UIQuestInGame.h"
#include "services/SSoundManager.h"

namespace {
constexpr float kPulseSeconds = 0.05f;
constexpr float kHandBlinkSeconds = 0.15f;
// Seconds before the first check of each slot. Repeating every 2 seconds, slot 0 is checked at 2,
// 4 and 6, slot 1 at 2.5 and 4.5, and slot 2 at 3 and 5, so no two slots are due at the same
// moment.
constexpr float kFirstCheck[3] = {2, 2.5f, 3};
constexpr float kCheckEvery = 2;
// The stop caption: in at once, held, then faded out, on real time so a stall in slow
// motion reads as long as any other.
constexpr float kMishapHold = 1.0f;
constexpr float kMishapFade = 0.3f;
}  // namespace

// The three check names must match those in checkName() letter for letter, because the repeating
// checks are started and cancelled by name.
UIGameVariables::UIGameVariables() {
    expose("CheckInGameQuest0", &UIGameVariables::CheckInGameQuest0);
    expose("CheckInGameQuest1", &UIGameVariables::CheckInGameQuest1);
    expose("CheckInGameQuest2", &UIGameVariables::CheckInGameQuest2);
    expose("SetupInGameQuest", &UIGameVariables::SetupInGameQuest);
    expose("SetupResumePopup", &UIGameVariables::SetupResumePopup);
    expose("SetupRewardPopup", &UIGameVariables::SetupRewardPopup);
    expose("ScaleByEnd", &UIGameVariables::ScaleByEnd);
    expose("changeColor", &UIGameVariables::changeColor);
    expose("handTap", &UIGameVariables::handTap);
}

// Slot is an index into the saved quests and is not checked here. A slot whose saved index is 4
// gives "Quest4".
std::string UIGameVariables::questAchievement(int slot) {
    const auto& slots = SGamePackageSaveNew::GetInstance()->questProgress;
    return "Quest" + engine::formatInt(slots[static_cast<std::size_t>(slot)].index);
}

const char* UIGameVariables::checkName(int slot) {
    static const char* const names[3] = {"CheckInGameQuest0", "CheckInGameQuest1", "CheckInGameQuest2"};
    return names[slot];
}

void UIGameVariables::start() {
    if (!questData) questData = QuestData::Load();
    // The zeros go through the setters so the texts are reset too. setTotal(0) adds nothing to the
    // player's nuts but does write a save.
    setNuts(0);
    setMeters(0);
    setTotal(0);
    handTap(false);
    if (engine::Text* caption = mishapText.get()) caption->gameObject().setActive(false);
    Achieve* achieve = Achieve::GetInstance();
    // A quest already complete when the run starts gets no check, so its banner does not come up
    // again in each new run.
    for (int i = 0; i < 3; ++i)
        if (!achieve->checkAchievement(questAchievement(i))) invokeRepeating(checkName(i), kFirstCheck[i], kCheckEvery);
    SetupResumePopup();
}

// --- the numbers ----------------------------------------------------------------------

void UIGameVariables::setMeters(int value) {
    if (value < 0) value = 0;
    shownMeters_ = value;
    if (engine::Text* text = HUDPoints.Meters.get()) text->setText(engine::formatInt(value));
    // Only the difference since the last call is counted. Going from 100 to 120 adds 20, and
    // repeating 120 adds 0; passing the whole value would count the same metres again on each
    // update.
    Achieve::GetInstance()->incrementCounter("distance", static_cast<float>(value - prev_meters));
    prev_meters = value;
}

// The same as setMeters() without the counter. Moving prev_meters is what matters: after
// carryMeters(500), setMeters(503) counts 3 metres instead of 503.
void UIGameVariables::carryMeters(int value) {
    if (value < 0) value = 0;
    shownMeters_ = value;
    if (engine::Text* text = HUDPoints.Meters.get()) text->setText(engine::formatInt(value));
    prev_meters = value;
}

// Parses the text on display and falls back to shownMeters_ only when there is no text object.
// Text that does not begin with a number reads as 0.
int UIGameVariables::getMeters() const {
    const engine::Text* text = HUDPoints.Meters.get();
    if (!text) return shownMeters_;
    const std::string& s = text->text();
    int value = 0;
    std::from_chars(s.data(), s.data() + s.size(), value);
    return value;
}

void UIGameVariables::setNuts(int value) {
    current_nuts = value;
    engine::Text* text = HUDPoints.Nuts.get();
    if (!text) return;
    text->setText(engine::formatInt(value));
    engine::Ref<UIGameVariables> self(this);
    engine::GameObject& go = text->gameObject();
    // A pulse still running is dropped first, so nuts picked up in quick succession do not leave
    // several tweens working on one scale. The target is a fixed 1.1, so the text does not grow
    // with each nut.
    engine::tweens().cancel(go);
    engine::tweens().scaleTo(go, {1.1f, 1.1f, 1}, kPulseSeconds,
                             engine::TweenOptions().ignoreTimeScale().onComplete([self] {
                                 if (UIGameVariables* s = self.get()) s->ScaleByEnd();
                             }));
}

// Ends the pulse by snapping back to normal size; there is no tween for the way down.
void UIGameVariables::ScaleByEnd() {
    if (engine::Text* text = HUDPoints.Nuts.get()) text->transform().setLocalScale(engine::Vector3::one());
}

// Each call adds the whole value to the player's nuts, not the change since the last one:
// setTotal(50) called twice credits 100. Call it once for a run's earnings.
void UIGameVariables::setTotal(int value) {
    if (value < 0) value = 0;
    current_total = value;
    SGamePackageSaveNew::GetInstance()->player_nuts += value;
    SSaveLoad::save();
}

// --- the hand over the mud --------------------------------------------------------------

void UIGameVariables::handTap(bool enable) {
    engine::Image* hand = handImage.get();
    if (!hand) return;
    // The old blink is cancelled whether the hand is being shown or hidden, so asking for it twice
    // does not leave two tweens fighting over its alpha.
    engine::tweens().cancel(handBlink_);
    handBlink_ = 0;
    hand->gameObject().setActive(enable);
    if (!enable) return;
    engine::Ref<UIGameVariables> self(this);
    // Fades between 1 and 0 and back without end, 0.15 seconds each way, until handTap() cancels
    // it by this id.
    handBlink_ = engine::tweens().value(
        hand->gameObject(), 1.0f, 0.0f, kHandBlinkSeconds,
        [self](float v) {
            if (UIGameVariables* s = self.get()) s->changeColor(v);
        },
        engine::TweenOptions("linear").loop(engine::LoopType::PingPong).ignoreTimeScale());
}

void UIGameVariables::changeColor(float value) {
    if (engine::Image* hand = handImage.get()) hand->setAlpha(value);
}

// --- quests ------------------------------------------------------------------------------

void UIGameVariables::fillQuestRow(const QuestData* table, int slot, engine::Image* icon, engine::Text* description,
                                   engine::Text* reward) {
    const int row = SGamePackageSaveNew::GetInstance()->questProgress[static_cast<std::size_t>(slot)].index;
    const QuestData::QuestInfo* quest = table ? table->quest(row) : nullptr;
    if (!quest) return;
    if (icon)
        if (const std::string* sprite = table->iconFor(quest->questType)) icon->setSprite(*sprite);
    if (description) description->setText(Translation::GetInstance()->getString(quest->description));
    if (reward)
        if (const QuestData::RewardInfo* r = table->rewardFor(quest->questLevel)) reward->setText(engine::formatInt(r->coinsReward));
}

// One poll of a slot. Once the quest is complete the banner opens and the slot's repeating check
// is cancelled, so the banner is shown once.
void UIGameVariables::checkInGameQuest(int slot) {
    if (!Achieve::GetInstance()->checkAchievement(questAchievement(slot))) return;
    SetupInGameQuest(slot);
    cancelInvoke(checkName(slot));
}

void UIGameVariables::SetupInGameQuest(int i) {
    // Callable by name, so the index is checked before it reaches the saved quests.
    if (i < 0 || i > 2) return;
    SSoundManager::GetInstance()->playSoundFX(TS_ACHIEVEMENTS);
    fillQuestRow(questData, i, InGameQuest.QuestImg.get(), InGameQuest.Description.get(), nullptr);
    if (UIQuestInGame* popup = InGameQuest.Popup.get()) popup->openInGameQuest();
}

void UIGameVariables::SetupResumePopup() {
    for (int i = 0; i < 3; ++i) {
        const ScoreQuest& row = ResumeQuest[static_cast<std::size_t>(i)];
        fillQuestRow(questData, i, row.QuestIcon.get(), row.Description.get(), row.Reward.get());
    }
}

void UIGameVariables::SetupRewardPopup() {
    if (engine::Button* video = videoButton.get()) video->gameObject().setActive(false);
    // The button is usable from exactly 300 nuts; at 299 it is disabled.
    if (engine::Button* nut = nutButton.get())
        nut->setInteractable(SGamePackageSaveNew::GetInstance()->player_nuts >= kContinuePrice);
}

// --- why the cart stopped ----------------------------------------------------------------

void UIGameVariables::showMishap(Mishap what) {
    engine::Text* caption = mishapText.get();
    if (!caption) return;
    caption->setText(Translation::GetInstance()->getString(what == Mishap::Crash ? "runscreens_crash" : "runscreens_bad_landing"));
    engine::GameObject& go = caption->gameObject();
    go.setActive(true);
    auto& tw = engine::tweens();
    // Both tweens below belong to the caption's object, so this one call stops what is left of an
    // earlier caption. Alpha and scale are then set afresh, since that caption may have been half
    // faded or still shrinking.
    tw.cancel(go);
    caption->setAlpha(1);
    go.transform().setLocalScale({1.25f, 1.25f, 1});
    tw.scaleTo(go, engine::Vector3::one(), 0.2f, engine::TweenOptions("easeOutBack").ignoreTimeScale());
    engine::Ref<engine::Text> text(caption);
    // The delay is the hold: the caption stays opaque for 1 second, fades over 0.3, and is hidden
    // 1.3 seconds after it appeared.
    tw.value(
        go, 1.0f, 0.0f, kMishapFade,
        [text](float a) {
            if (engine::Text* t = text.get()) t->setAlpha(a);
        },
        engine::TweenOptions("linear").delay(kMishapHold).ignoreTimeScale().onComplete([text] {
            if (engine::Text* t = text.get()) t->gameObject().setActive(false);
        }));
}
