/*
 * Moves the run between its overlay screens and freezes or releases the ride to match. start()
 * looks the four screens up by name and leaves only the display showing; after that pauseHUD() and
 * playHUD() flip paused_, while openNutReward() and ContinuePopup() lead through the offer to
 * continue. The offer ends in RestartGame(), which reloads the active scene, or in EndGame(),
 * which goes to the score screen unless a continue is already under way. leaveRun() ends a run
 * without that screen. The pause screen and the two popups each have a focus layer id, kept at 0
 * while no layer is open.
 */
#include "ride/UIGameAnimatorCtr.h"

#include "engine/anim/TweenSystem.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/input/Input.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "progress/Achieve.h"
#include "progress/QuestRewards.h"
#include "progress/RunTally.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/SSaveLoad.h"
#include "progress/permanentVariables.h"
#include "ride/BulletTime.h"
#include "ride/DemoScene.h"
#include "ride/MovementCamera.h"
#include "ride/MovementCar.h"
#include "ride/UIGameVariables.h"
#include "ride/UITutorial.h"
#include "services/SAdsManager.h"
#include "services/SScenesManager.h"
#include "services/UIKit.h"
#include "services/SSoundManager.h"
#include "services/Take_Screenshot.h"

namespace {
constexpr const char* kPauseName = "HUD_Pause";
constexpr const char* kPlayName = "HUD_Game";
constexpr const char* kRewardName = "NutRewardPopup";
constexpr const char* kContinueName = "ContinuePopup";

// A screen that was not found, or is gone by now, is skipped, so callers need no check of their
// own.
void show(engine::Ref<engine::GameObject>& screen, bool on) {
    if (engine::GameObject* go = screen.get()) go->setActive(on);
}
// Reads the screen's own active flag, not that of its parents; a missing screen counts as not
// shown.
bool shown(const engine::Ref<engine::GameObject>& screen) {
    const engine::GameObject* go = screen.get();
    return go && go->activeSelf();
}
}  // namespace

// Gives nullptr when there is no current world, so it can be asked while none is loaded. awake()
// makes the registration that this looks up.
UIGameAnimatorCtr* UIGameAnimatorCtr::instance() {
    return engine::World::hasCurrent() ? engine::World::current().instance<UIGameAnimatorCtr>() : nullptr;
}

// Buttons reach these methods through the strings, not the C++ names: after renaming a method,
// keep its string or change the scene's buttons along with it.
UIGameAnimatorCtr::UIGameAnimatorCtr() {
    expose("pauseHUD", &UIGameAnimatorCtr::pauseHUD);
    expose("playHUD", &UIGameAnimatorCtr::playHUD);
    expose("hidePauseButton", &UIGameAnimatorCtr::hidePauseButton);
    expose("openNutReward", &UIGameAnimatorCtr::openNutReward);
    expose("NutRewardForContinue", &UIGameAnimatorCtr::NutRewardForContinue);
    expose("VideoRewardForContinue", &UIGameAnimatorCtr::VideoRewardForContinue);
    expose("setVideoRewardCoins", &UIGameAnimatorCtr::setVideoRewardCoins);
    expose("RestartGame", &UIGameAnimatorCtr::RestartGame);
    expose("EndGame", &UIGameAnimatorCtr::EndGame);
    expose("ContinuePopup", &UIGameAnimatorCtr::ContinuePopup);
    expose("takeScreenShoot", &UIGameAnimatorCtr::takeScreenShoot);
    expose("takePhoto", &UIGameAnimatorCtr::takePhoto);
    expose("RestartFromPause", &UIGameAnimatorCtr::RestartFromPause);
    expose("MenuFromPause", &UIGameAnimatorCtr::MenuFromPause);
    expose("PlayAgain", &UIGameAnimatorCtr::PlayAgain);
}

void UIGameAnimatorCtr::awake() { engine::World::current().registerInstance(*this); }

// The reward handler is added with this object as its owner, so it is taken off here in case the
// scene goes before a reward arrives.
void UIGameAnimatorCtr::onDestroy() {
    if (SAdsManager* ads = SAdsManager::instance()) ads->m_VideoRewardOK.removeOwner(this);
}

void UIGameAnimatorCtr::start() {
    // Found while every screen is still active; then only the display stays up.
    HUDPause = engine::GameObject::Find(kPauseName);
    HUDPlay = engine::GameObject::Find(kPlayName);
    NutReward = engine::GameObject::Find(kRewardName);
    Continue = engine::GameObject::Find(kContinueName);
    // A missing screen is only reported. The run goes on without it, since show(), shown() and
    // openLayer() accept an empty reference.
    for (auto [screen, name] : {std::pair{&HUDPause, kPauseName}, {&HUDPlay, kPlayName}, {&NutReward, kRewardName},
                                {&Continue, kContinueName}})
        if (!*screen) engine::log::error("UIGameAnimatorCtr: no screen \"{}\" in the scene", name);
    show(HUDPause, false);
    show(NutReward, false);
    show(Continue, false);
    show(HUDPlay, true);
    if (!questData) questData = QuestData::Load();
    if (SAdsManager* ads = SAdsManager::instance()) ads->HideBanner();
    isVideoReward = false;
    isButtonVideoRewardTouch = false;
}

// Caches the cart in car and searches again only while that reference is empty. The result is
// nullptr when no object is tagged "Player" or it has no MovementCar, so callers test it.
MovementCar* UIGameAnimatorCtr::findCar() {
    if (!car)
        if (engine::GameObject* player = engine::GameObject::FindWithTag("Player")) car = player->getComponent<MovementCar>();
    return car.get();
}

bool UIGameAnimatorCtr::rewardOpen() const { return shown(NutReward) || shown(Continue); }
bool UIGameAnimatorCtr::continueOpen() const { return shown(Continue); }

void UIGameAnimatorCtr::lateUpdate() {
    using engine::Input;
    using engine::KeyCode;
    // After every update, so that a press the navigator has already taken (Escape closing
    // the pause screen) is not taken a second time.
    if (lastToggleFrame_ == engine::Time::frameCount()) return;
    // P pauses and resumes. Escape (a pad's Start and B come as Escape) pauses the ride;
    // while a screen over the ride is open the navigator takes it (back to the ride from the
    // pause screen, the pause screen from the popups).
    if (Input::getKeyDown(KeyCode::P)) {
        // Either call stamps lastToggleFrame_, and the return below keeps the Escape test from
        // acting on the same frame.
        if (paused_)
            playHUD();
        else
            pauseHUD();
        return;
    }
    // Escape pauses only when no focus layer is open. With the reward popup up, for instance,
    // hasLayers() holds and the key is left to that popup's back action, which is pauseHUD() as
    // well.
    engine::EventSystem* es = engine::EventSystem::current();
    if (Input::getKeyDown(KeyCode::Escape) && !paused_ && !(es && es->hasLayers())) pauseHUD();
}

void UIGameAnimatorCtr::openLayer(std::uint64_t& layer, engine::GameObject* screen,
                                  void (UIGameAnimatorCtr::*onBack)(), const char* firstFocus) {
    // A layer still held in this slot is closed first; overwriting its id would leave it open with
    // nothing able to close it.
    closeLayer(layer);
    if (!screen) return;
    engine::Ref<UIGameAnimatorCtr> self(this);
    // The path is relative to the screen, such as "Panel/Resume". If no child matches, first stays
    // nullptr and the popup opens without a chosen focus.
    engine::GameObject* first = nullptr;
    if (engine::Transform* t = screen->transform().find(firstFocus)) first = &t->gameObject();
    layer = UIKit::openPopup(
        *screen,
        [self, onBack] {
            if (UIGameAnimatorCtr* s = self.get()) (s->*onBack)();
        },
        first);
}

// Clearing the id makes a second call harmless, so RestartGame() can close both popup layers
// without knowing which one is open.
void UIGameAnimatorCtr::closeLayer(std::uint64_t& layer) {
    if (layer) UIKit::closePopup(layer);
    layer = 0;
}

// The second of the two calls normally finds paused_ already set, and pauseHUD() then returns at
// once.
void UIGameAnimatorCtr::onApplicationPause(bool /*paused*/) {
    // Both when the application goes away and when it comes back: the game always comes
    // back paused. A rewarded video started from the popup takes the screen on purpose.
    if (isButtonVideoRewardTouch) return;
    engine::log::info("HOME BUTTON");
    pauseHUD();
}

// --- pause -----------------------------------------------------------------------------------

void UIGameAnimatorCtr::pauseHUD() {
    // Pausing twice would run the freeze again over a ride that is already stopped, so only the
    // first call counts.
    if (paused_) return;
    engine::log::info("PAUSE BUTTON");
    paused_ = true;
    SSoundManager* sound = SSoundManager::GetInstance();
    sound->playSoundFX(TS_CLICK);
    // The quest rows are refilled while the pause screen is still hidden, so it appears with the
    // current quests.
    if (auto* hud = engine::World::current().findObjectOfType<UIGameVariables>()) hud->SetupResumePopup();
    show(HUDPause, true);
    show(HUDPlay, false);
    engine::Time::setTimeScale(0);
    if (MovementCamera* camera = cameraMain.get()) camera->cameraUpdate(false);
    if (MovementCar* cart = findCar()) cart->pauseSoundCar();
    sound->pauseMusic();
    // A time scale of 0 is not enough here: the banners, the nut pulse and the blinking hand
    // ignore the time scale and would keep moving. They stop only because every tween is paused.
    engine::tweens().pauseAll();
    if (BulletTime* slow = bulletTime.get()) slow->pauseGame(true);
    // Stamped so that lateUpdate() does not read the key press behind this pause as a request to
    // resume in the same frame.
    lastToggleFrame_ = engine::Time::frameCount();
    openLayer(pauseLayer_, HUDPause.get(), &UIGameAnimatorCtr::playHUD, "Panel/Resume");
    engine::log::info("SALIR PAUSE BUTTON");
}

void UIGameAnimatorCtr::playHUD() {
    if (!paused_) return;
    // The flag and the frame are set before anything else. When the navigator's Escape brings us
    // here, lateUpdate() still sees that key down later in the frame with paused_ false, and only
    // the frame stamp keeps it from pausing again.
    paused_ = false;
    lastToggleFrame_ = engine::Time::frameCount();
    closeLayer(pauseLayer_);
    show(HUDPause, false);
    show(HUDPlay, true);
    engine::tweens().resumeAll();
    SSoundManager* sound = SSoundManager::GetInstance();
    // After the game over the menu music is playing: it carries on rather than fading back
    // to the ride's music.
    if (permanentVariables::GetInstance()->isCurrentScreenGameplay())
        sound->playMusic();
    else
        sound->resumeMusic();
    // A hint card that was up when the pause came keeps the ride frozen until it is closed.
    UITutorial* card = UITutorial::instance();
    // Returning here leaves the time scale, the camera, the cart's sound and slow motion as the
    // pause set them. The screens, tweens and music above are already back, so the order of these
    // two halves matters.
    if (card && card->isShowing()) return;
    engine::Time::setTimeScale(1);
    // While isCameraChange is set the camera is left stopped, and resuming does not start it.
    if (MovementCamera* camera = cameraMain.get())
        if (!camera->isCameraChange) camera->cameraUpdate(true);
    if (MovementCar* cart = findCar()) cart->playSoundCar();
    if (BulletTime* slow = bulletTime.get()) slow->pauseGame(false);
}

void UIGameAnimatorCtr::hidePauseButton() {
    if (engine::GameObject* hud = HUDPlay.get())
        if (engine::Transform* button = hud->transform().find("PauseBtn")) button->gameObject().setActive(false);
}

// --- the reward popup ------------------------------------------------------------------------

void UIGameAnimatorCtr::fillQuestRows() {
    Achieve* achieve = Achieve::GetInstance();
    for (int i = 0; i < 3; ++i) {
        ScoreQuest& row = ContinueQuest[static_cast<std::size_t>(i)];
        UIGameVariables::fillQuestRow(questData, i, row.QuestIcon.get(), row.Description.get(), row.Reward.get());
        const std::string quest = UIGameVariables::questAchievement(i);
        if (engine::Text* t = row.ProgressText.get()) t->setText(achieve->GetAchievementCountersProgress(quest));
        // Set without notifying, so showing the progress does not count as the player moving the
        // slider.
        if (engine::Slider* s = row.Progress.get()) s->setValueWithoutNotify(achieve->GetAchievementCountersPerCent(quest));
    }
}

void UIGameAnimatorCtr::openNutReward() {
    permanentVariables* pv = permanentVariables::GetInstance();
    if (engine::Text* t = ContinueScreen.Distancia.get()) t->setText(engine::formatInt(pv->getDistance()));
    if (engine::Text* t = ContinueScreen.Tuercas.get()) t->setText(engine::formatInt(pv->getNuts()));
    // The first two figures belong to this run; this one is the player's whole balance, the same
    // number the price is compared with below.
    if (engine::Text* t = ContinueScreen.Total.get()) t->setText(engine::formatInt(SGamePackageSaveNew::GetInstance()->player_nuts));
    fillQuestRows();
    show(NutReward, true);
    // Back from the popup is the pause screen over it; the focus starts on continuing when
    // the player can pay for it.
    const bool canPay = SGamePackageSaveNew::GetInstance()->player_nuts >= UIGameVariables::kContinuePrice;
    // With a price of 300, a balance of 300 puts the focus on "Panel/ContinueBtn" and 299 puts it
    // on "Panel/EndBtn".
    openLayer(rewardLayer_, NutReward.get(), &UIGameAnimatorCtr::pauseHUD, canPay ? "Panel/ContinueBtn" : "Panel/EndBtn");
}

// Replaces the reward popup with its confirmation. The old layer is closed before its screen is
// hidden, so the focus is not left on a hidden button.
void UIGameAnimatorCtr::ContinuePopup() {
    closeLayer(rewardLayer_);
    show(NutReward, false);
    show(Continue, true);
    openLayer(continueLayer_, Continue.get(), &UIGameAnimatorCtr::pauseHUD, "Panel/Yes");
}

// Pays for the continue, then restarts: a balance of 450 becomes 150 and the run's tally of nuts
// spent grows by 300. The save comes before RestartGame(), so the payment is stored before the
// scene is reloaded.
void UIGameAnimatorCtr::NutRewardForContinue() {
    engine::log::info("NutRewardForContinue");
    SGamePackageSaveNew::GetInstance()->player_nuts -= UIGameVariables::kContinuePrice;
    RunTally::of(engine::World::current()).continueNuts += UIGameVariables::kContinuePrice;
    SSaveLoad::save();
    RestartGame();
}

void UIGameAnimatorCtr::VideoRewardForContinue() {
    SAdsManager* ads = SAdsManager::instance();
    if (!ads) {
        engine::log::warning("VideoRewardForContinue: no rewarded video service");
        return;
    }
    // Set before the video is shown, because the video takes the screen and onApplicationPause()
    // would otherwise pause the game under it. start() clears it again.
    isButtonVideoRewardTouch = true;
    engine::Ref<UIGameAnimatorCtr> self(this);
    // The handler holds a reference that empties with this object, and names this object as owner
    // so RestartGame() and onDestroy() can remove it.
    ads->m_VideoRewardOK.add(
        [self] {
            if (UIGameAnimatorCtr* s = self.get()) s->RestartGame();
        },
        this);
    ads->ShowRewardBasedVideo();
}

// Takes the outcome of the video as its first argument. The text "null" means it closed without a
// reward and ends the game, unless isVideoReward says a continue is already under way. Any other
// argument, or none, continues the run.
void UIGameAnimatorCtr::setVideoRewardCoins(const engine::Args& param) {
    std::string first;
    if (!param.empty())
        if (auto s = std::get_if<std::string>(&param[0])) first = *s;
    engine::log::info("setVideoRewardCoins " + first);
    if (first == "null") {
        if (!isVideoReward) {
            engine::log::info("End Game By Video Reward Closed");
            EndGame();
        }
        return;
    }
    isVideoReward = true;
    engine::log::info("No resume");
    RestartGame();
}

// The one way into a continued run, whether paid with nuts or by a video. It sets isVideoReward
// first, so a later "null" outcome or EndGame() call no longer leads to the score screen while the
// scene is being reloaded.
void UIGameAnimatorCtr::RestartGame() {
    if (SAdsManager* ads = SAdsManager::instance()) ads->m_VideoRewardOK.removeOwner(this);
    engine::log::info("------------> Restart Game");
    isVideoReward = true;
    RunTally::of(engine::World::current()).continues += 1;
    engine::Time::setTimeScale(1);
    if (MovementCamera* camera = cameraMain.get()) camera->cameraUpdate(true);
    closeLayer(rewardLayer_);
    closeLayer(continueLayer_);
    show(NutReward, false);
    show(Continue, false);
    permanentVariables::GetInstance()->restartLevel();
    engine::World& world = engine::World::current();
    // A copy: the scene that holds the name goes with the load.
    const std::string scene = world.activeScene().name();
    world.loadScene(scene);
}

void UIGameAnimatorCtr::EndGame() {
    // Time and camera are released even when a continue is under way; only the move to the score
    // screen depends on the flag.
    engine::Time::setTimeScale(1);
    if (MovementCamera* camera = cameraMain.get()) camera->cameraUpdate(true);
    if (!isVideoReward) SScenesManager::GetInstance()->PushScene(SN_SCORE);
}

// --- leaving from the pause screen -----------------------------------------------------------

void UIGameAnimatorCtr::leaveRun(int scene) {
    if (DemoScene* run = DemoScene::instance()) run->endRunEarly();
    // The score screen is skipped: the quests the run finished are paid here, before the next
    // run's start sets their counters back.
    quests::payPending({false, false, false});
    SSaveLoad::save();
    // The freeze is lifted here rather than through playHUD(), which would stop halfway while a
    // hint card is up and leave the time scale at 0 for the scene that follows.
    paused_ = false;
    engine::tweens().resumeAll();
    engine::Time::setTimeScale(1);
    if (BulletTime* slow = bulletTime.get()) slow->pauseGame(false);
    SSoundManager::GetInstance()->resumeMusic();
    SScenesManager::GetInstance()->PushScene(static_cast<SceneNames>(scene));
}

void UIGameAnimatorCtr::takePhoto() {
    SSoundManager::GetInstance()->playSoundFX(TS_CLICK);
    Take_Screenshot::GetInstance()->takePhoto();
}

// The three exits differ only in the scene they push: the loading screen for a new run, the intro
// for the menu.
void UIGameAnimatorCtr::RestartFromPause() { leaveRun(SN_LOADING); }
void UIGameAnimatorCtr::PlayAgain() { leaveRun(SN_LOADING); }
void UIGameAnimatorCtr::MenuFromPause() { leaveRun(SN_INTRO); }
