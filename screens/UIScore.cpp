/*
 * Shows the result of a run and settles the quests it finished. start() fills the texts, then
 * update() counts the run's values up and hands over to CheckQuests(2), which searches the slots
 * from 2 down to 0. A finished quest starts a removal that stepRemoval() plays over the next
 * frames: payment, slide, fresh rows, then a check of the slot below. Leaving can cut this short,
 * so leave() first settles what is still pending and only then changes the scene.
 */
#include "screens/UIScore.h"

#include "engine/anim/TweenSystem.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/input/Input.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "progress/QuestRewards.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/SSaveLoad.h"
#include "progress/permanentVariables.h"
#include "ride/UIGameVariables.h"
#include "services/SScenesManager.h"
#include "services/SSoundManager.h"

namespace {
constexpr float kPulseSeconds = 0.05f;
constexpr float kSlideDistance = 1400;

void setNumber(const engine::Ref<engine::Text>& text, int value) {
    if (engine::Text* t = text.get()) t->setText(engine::formatInt(value));
}
}  // namespace

UIScore::UIScore() {
    expose("CheckQuests", &UIScore::CheckQuests);
    expose("RewardQuest0", &UIScore::RewardQuest0);
    expose("RewardQuest1", &UIScore::RewardQuest1);
    expose("RewardQuest2", &UIScore::RewardQuest2);
    expose("RemoveQuest", &UIScore::RemoveQuest);
    expose("GotoMainMenu", &UIScore::GotoMainMenu);
    expose("GotoLoading", &UIScore::GotoLoading);
    expose("GotoWorkshop", &UIScore::GotoWorkshop);
    expose("ScaleByEnd", &UIScore::ScaleByEnd);
}

void UIScore::start() {
    permanentVariables::GetInstance()->setCurrentScreenGameplay(false);
    engine::Time::setTargetFrameRate(30);
    SSoundManager* sound = SSoundManager::GetInstance();
    sound->playMenu();
    sound->stopTension();
    // The buttons stay locked until CheckQuests() finds nothing finished or timeActivateButtons
    // runs out.
    changeButtons(false);
    if (!questData) questData = QuestData::Load();
    for (ScoreQuest& row : ResumeQuest)
        if (engine::GameObject* done = row.Done.get()) done->setActive(false);
    SetupResumePopup();
    SetupGameValues();
    SetupNotification();
    // Has to follow SetupGameValues(), which sets the run value that the count-up scales; the
    // bank's text is not scaled and keeps its full amount.
    showValues(0);
}

// --- values -------------------------------------------------------------------------------

void UIScore::SetupResumePopup() {
    for (int i = 0; i < 3; ++i) {
        ScoreQuest& row = ResumeQuest[static_cast<std::size_t>(i)];
        UIGameVariables::fillQuestRow(questData, i, row.QuestIcon.get(), row.Description.get(), row.Reward.get());
    }
}

void UIScore::SetupGameValues() {
    permanentVariables* pv = permanentVariables::GetInstance();
    setNumber(ResumePopup.Distancia, pv->getDistance());
    setNumber(ResumePopup.Tuercas, pv->getNuts());
    // Puts run back to the run's own value, without the rewards rewardQuest() adds, so a call
    // after a payment would drop them from the display.
    run = pv->total();
    setNumber(ResumePopup.Run, run);
    // The bank already holds the run's earnings: they were banked when the run ended.
    setNumber(ResumePopup.Total, SGamePackageSaveNew::GetInstance()->player_nuts);
}

// The opening counts the run's numbers up from 0.
void UIScore::showValues(float fraction) {
    // The last step writes the real values, so no rounding from the scaled ones is left on the
    // screen.
    if (fraction >= 1) {
        SetupGameValues();
        return;
    }
    permanentVariables* pv = permanentVariables::GetInstance();
    // Truncates to whole numbers: 0.6 s into the 1.2 s opening the fraction is 0.5, and a distance
    // of 251 shows as 125.
    auto part = [fraction](int v) { return static_cast<int>(static_cast<float>(v) * fraction); };
    setNumber(ResumePopup.Distancia, part(pv->getDistance()));
    setNumber(ResumePopup.Tuercas, part(pv->getNuts()));
    setNumber(ResumePopup.Run, part(run));
}

bool UIScore::affordable(const WorkshopData& t, int n, bool wado, bool tuli, int magnet, int startTurbo, int turbo,
                         int bulletTime) {
    // A level at its top never asks for the next level's price.
    auto next = [n](const WorkshopData::Levels& levels, int level, int top) {
        // The price of the next level sits at level + 1: at level 2 of 4 entry 3 is read, while at
        // level 4 the first test fails before the table is touched. The table therefore needs an
        // entry for the top level itself.
        return level < top && n >= levels[static_cast<std::size_t>(level + 1)].PanelBuyNuts;
    };
    return (!wado && n >= t.WadoData.PanelBuyNuts) || (!tuli && n >= t.TuliData.PanelBuyNuts) ||
           next(t.MagnetLevels, magnet, 4) || next(t.StartTurboLevels, startTurbo, 4) || next(t.TurboLevels, turbo, 4) ||
           next(t.BulletTimeLevels, bulletTime, 2);
}

bool UIScore::ShowNotification() const {
    const WorkshopData* table = WorkshopData::Load();
    if (!table) return false;
    const SGamePackageSaveNew& s = *SGamePackageSaveNew::GetInstance();
    return affordable(*table, s.player_nuts, s.runningWado, s.runningTuli, s.magnetLevel, s.startTurboLevel,
                      s.turboLevel, s.bulletTimeLevel);
}

void UIScore::SetupNotification() {
    if (engine::GameObject* mark = notification.get()) mark->setActive(ShowNotification());
}

// --- buttons --------------------------------------------------------------------------------

void UIScore::changeButtons(bool on) {
    for (auto& b : buttons)
        if (engine::Button* button = b.get()) button->setInteractable(on);
}

void UIScore::update() {
    const float real = engine::Time::unscaledDeltaTime();
    if (opening_ < kOpeningSeconds) {
        opening_ += real;
        // The frame that reaches a fraction of 1 only writes the final values; the quest check
        // waits for the next frame, so that its rewards are added to a finished run value.
        showValues(opening_ / kOpeningSeconds);
    } else if (!checked_) {
        // The opening ends by looking for finished quests, the last slot first.
        checked_ = true;
        CheckQuests(2);
    }
    stepRemoval(real);
    // Goes on falling below 0 and switches the buttons on every frame from then, until
    // RemoveQuestAnimation() sets the wait back to 3.
    timeActivateButtons -= engine::Time::deltaTime();
    if (timeActivateButtons <= 0) changeButtons(true);
}

// --- quests ---------------------------------------------------------------------------------

void UIScore::CheckQuests(int index) {
    if (index < 0 || index > 2) return;
    questRewarded = {false, false, false};
    if (quests::isDone(index)) {
        RemoveQuestAnimation(index);
    } else if (index < 1) {
        changeButtons(true);
    } else {
        // Unfinished slots are passed over within the same call: with only slot 0 finished, the
        // search goes 2, 1, 0 and starts the removal there.
        CheckQuests(index - 1);
    }
}

void UIScore::RemoveQuestAnimation(int i) {
    // Each removal restarts the 3 s wait, which at normal time scale outlasts the 1.6 s removal,
    // so the buttons stay locked from one removal to the next.
    timeActivateButtons = kButtonWait;
    removing_ = i;
    removingFor_ = 0;
    removalPaid_ = false;
    if (engine::GameObject* done = ResumeQuest[static_cast<std::size_t>(i)].Done.get()) done->setActive(true);
}

void UIScore::stepRemoval(float dt) {
    if (removing_ < 0) return;
    const int slot = removing_;
    ScoreQuest& row = ResumeQuest[static_cast<std::size_t>(slot)];
    removingFor_ += dt;
    // Paying comes before the test for the end, so even one long frame that jumps past 1.6 s still
    // pays before the row is replaced.
    if (!removalPaid_ && removingFor_ >= kPayAt) {
        removalPaid_ = true;
        rewardQuest(slot);
    }
    if (engine::GameObject* go = row.Row.get()) {
        // Stays 0 until the slide begins at 1.2 s and reaches 1 at 1.6 s; at 1.4 s it is 0.5,
        // which puts the row at x = 700.
        const float t = std::min(1.0f, std::max(0.0f, (removingFor_ - kSlideOutAt) / (kRemoveAt - kSlideOutAt)));
        engine::Vector3 p = go->transform().localPosition();
        go->transform().setLocalPosition({t * kSlideDistance, p.y, p.z});
    }
    if (removingFor_ < kRemoveAt) return;
    // Cleared before CheckQuests() below, which may set it to the next slot; the number of this
    // one lives on in the local copy.
    removing_ = -1;
    if (engine::GameObject* go = row.Row.get()) {
        // The same row object shows the replacement quest, so it has to come back to x = 0.
        engine::Vector3 p = go->transform().localPosition();
        go->transform().setLocalPosition({0, p.y, p.z});
    }
    if (engine::GameObject* done = row.Done.get()) done->setActive(false);
    // The record replaced the quest when it was paid; the rows catch up as the old one leaves.
    SetupResumePopup();
    SetupNotification();
    if (slot >= 1) CheckQuests(slot - 1);
}

void UIScore::rewardQuest(int slot) {
    if (slot < 0 || slot > 2 || questRewarded[static_cast<std::size_t>(slot)]) return;
    // Must precede RemoveQuest() below, which puts another quest into the slot.
    const int reward = quests::pay(slot);
    run += reward;
    setNumber(ResumePopup.Run, run);
    setNumber(ResumePopup.Total, SGamePackageSaveNew::GetInstance()->player_nuts);
    // The payment and the quest's replacement reach the save together: a game closed while the
    // paid quest is still on the screen never finds it unpaid, nor pays it again. The later
    // slots move up, and their marks with them; the quest drawn into the last slot is new.
    SGamePackageSaveNew::GetInstance()->RemoveQuest(slot);
    SSaveLoad::save();
    // Example: marks of false, false, true with slot 0 paid become false, true, true.
    for (int i = slot; i < 2; ++i) questRewarded[static_cast<std::size_t>(i)] = questRewarded[static_cast<std::size_t>(i + 1)];
    questRewarded[2] = true;
    pulse(ResumePopup.Total.get());
    pulse(ResumePopup.Run.get());
}

void UIScore::pulse(engine::Text* text) {
    if (!text) return;
    // The tween may end after the screen is gone, so it holds a Ref and checks it instead of using
    // a bare this.
    engine::Ref<UIScore> self(this);
    engine::tweens().scaleTo(text->gameObject(), {1.3f, 1.3f, 1}, kPulseSeconds,
                             engine::TweenOptions().ignoreTimeScale().onComplete([self] {
                                 if (UIScore* s = self.get()) s->ScaleByEnd();
                             }));
}

void UIScore::ScaleByEnd() {
    SSoundManager::GetInstance()->playSoundFX(TS_ACHIEVEMENTS);
    // Both pulses end here, so whichever finishes first sets both texts back to normal size.
    for (engine::Text* t : {ResumePopup.Total.get(), ResumePopup.Run.get()})
        if (t) t->transform().setLocalScale(engine::Vector3::one());
}

void UIScore::RemoveQuest(int index) {
    if (index < 0 || index > 2) return;
    // Replaces the quest without paying for it, unlike rewardQuest().
    SGamePackageSaveNew::GetInstance()->RemoveQuest(index);
    SSaveLoad::save();
    SetupResumePopup();
    SetupNotification();
}

void UIScore::RewardPendingQuest() {
    // Every finished quest the screen did not pay is paid and replaced; a quest the screen
    // paid is replaced already.
    removing_ = -1;
    // With removing_ cleared, a later update() cannot carry on the interrupted removal and pay its
    // slot a second time.
    quests::payPending(questRewarded);
    SSaveLoad::save();
}

void UIScore::leave(int scene) {
    // A second press while the scene is changing must neither settle the quests nor push a scene
    // again.
    if (left_) return;
    left_ = true;
    RewardPendingQuest();
    SScenesManager::GetInstance()->PushScene(static_cast<SceneNames>(scene));
}

void UIScore::GotoMainMenu() { leave(SN_INTRO); }
void UIScore::GotoLoading() { leave(SN_LOADING); }
void UIScore::GotoWorkshop() { leave(SN_WORKSHOP); }
