/*
 * Runs the main menu by keeping three things in step for each popup: its animation state, its open
 * flag and its focus registration with UIKit. The open methods set all three and the close methods
 * undo them, with openFocus() and closeFocus() doing the focus part. start() registers the menu
 * itself with onBack() as back handler, and onBack() reads the flags to choose what to close.
 * Other buttons push a scene or ask about quitting. When a state can't be played this is logged,
 * and the flag and focus change all the same.
 */
#include "screens/UIAnimatorCtr.h"

#include "engine/anim/Animator.h"
#include "engine/anim/TweenSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progress/SSaveLoad.h"
#include "progress/Translation.h"
#include "progress/permanentVariables.h"
#include "services/SScenesManager.h"
#include "services/SSoundManager.h"
#include "services/UIMessageBox.h"
#include "screens/UIVariables.h"

namespace {

std::string tr(const char* id) { return Translation::GetInstance()->getString(id); }

// A popup takes the pointer and the keys only while it is open, not while it shrinks away.
void setLive(engine::GameObject* popup, bool live) {
    if (!popup) return;
    // A popup whose layout has no CanvasGroup gets one here, the first time it is switched.
    auto* group = popup->getComponent<engine::CanvasGroup>();
    if (!group) group = &popup->addComponent<engine::CanvasGroup>();
    group->interactable = live;
    group->blocksRaycasts = live;
}

}  // namespace

UIAnimatorCtr::UIAnimatorCtr() {
    expose("toggleHUD", &UIAnimatorCtr::toggleHUD);
    expose("toggleHUD2", &UIAnimatorCtr::toggleHUD2);
    expose("toggleWorkshop", &UIAnimatorCtr::toggleWorkshop);
    expose("toggleCredites", &UIAnimatorCtr::toggleCredites);
    expose("toggleChest", &UIAnimatorCtr::toggleChest);
    expose("toggleAdjusment", &UIAnimatorCtr::toggleAdjusment);
    expose("openOptions", &UIAnimatorCtr::openOptions);
    expose("closeOptions", &UIAnimatorCtr::closeOptions);
    expose("openLanguage", &UIAnimatorCtr::openLanguage);
    expose("closeLanguage", &UIAnimatorCtr::closeLanguage);
    expose("openQuest", &UIAnimatorCtr::openQuest);
    expose("closeQuest", &UIAnimatorCtr::closeQuest);
    expose("changeColor", &UIAnimatorCtr::changeColor);
    expose("askQuit", &UIAnimatorCtr::askQuit);
    expose("removeQuest0", &UIAnimatorCtr::removeQuest0);
    expose("removeQuest1", &UIAnimatorCtr::removeQuest1);
    expose("removeQuest2", &UIAnimatorCtr::removeQuest2);
}

void UIAnimatorCtr::start() {
    if (!animator) animator = getComponent<engine::Animator>();
    if (auto* o = engine::GameObject::Find(kTapImagePath)) tapImage = o->getComponent<engine::Image>();
    if (auto* o = engine::GameObject::Find(kTapTextPath)) tapText = o->getComponent<engine::Text>();
    // The prompt fades out and back without end, on real time so that it blinks whatever the
    // game's pace.
    engine::Ref<UIAnimatorCtr> self(this);
    // One second from 1 to 0 and one second back make a two-second blink. The callback goes
    // through the Ref and skips the call once this component is gone.
    engine::tweens().value(gameObject(), 1.0f, 0.0f, 1.0f,
                           [self](float v) {
                               if (auto* s = self.get()) s->changeColor(v);
                           },
                           engine::TweenOptions("linear").loop(engine::LoopType::PingPong).ignoreTimeScale());
    // The flags start out false, so the popups are made deaf to match before the menu takes the
    // focus on the next line.
    for (engine::GameObject* popup : {optionsPopup.get(), languagePopup.get(), questPopup.get()}) setLive(popup, false);
    screen_ = UIKit::openScreen(gameObject(), [this] { onBack(); }, UIKit::child(&gameObject(), "Play"));
}

void UIAnimatorCtr::changeColor(float value) {
    // The casts bring the image and the text to their common base so that one loop serves both;
    // either may be null.
    for (engine::Graphic* g : {static_cast<engine::Graphic*>(tapImage.get()), static_cast<engine::Graphic*>(tapText.get())})
        if (g) g->setAlpha(value);
}

// Asks the same question as playState(), layer by layer, but plays and logs nothing; without an
// animator the answer is no.
bool UIAnimatorCtr::canPlay(const std::string& state) const {
    const engine::Animator* a = animator.get();
    if (!a) return false;
    for (int layer = 0; layer < a->layerCount(); ++layer)
        if (a->hasState(layer, state)) return true;
    return false;
}

// The first layer that has the state wins, and the search stops there. Callers get no result back,
// so use canPlay() first where a missing state must change what happens.
void UIAnimatorCtr::playState(const std::string& state) {
    engine::Animator* a = animator.get();
    if (!a) {
        engine::log::error("UIAnimatorCtr: no animator to play '{}'", state);
        return;
    }
    // From its start, on whichever layer holds the state.
    for (int layer = 0; layer < a->layerCount(); ++layer)
        if (a->hasState(layer, state)) return a->play(state, layer, 0);
    engine::log::error("UIAnimatorCtr: the menu's animation has no state '{}'", state);
}

void UIAnimatorCtr::toggleHUD() { SScenesManager::GetInstance()->PushScene(SN_LOADING); }

void UIAnimatorCtr::toggleHUD2(int mode) {
    // Set before the loading scene is pushed, so the chosen mode is in place by the time that
    // scene starts.
    permanentVariables::GetInstance()->setGameMode(mode);
    SScenesManager::GetInstance()->PushScene(SN_LOADING);
}

void UIAnimatorCtr::toggleWorkshop() { SScenesManager::GetInstance()->PushScene(SN_WORKSHOP); }
void UIAnimatorCtr::toggleCredites() { SScenesManager::GetInstance()->PushScene(SN_CREDITS); }

void UIAnimatorCtr::toggleChest() {
    SSaveLoad::save();
    SScenesManager::GetInstance()->PushScene(SN_CHEST);
}

void UIAnimatorCtr::toggleAdjusment() {
    // The flag is read before it is flipped. From closed (false) this plays
    // "MainAdjusmentAnimation" and the next call plays the variant ending in " 0"; the popups name
    // their closing states the same way.
    playState(isAdjusmentOpen ? "MainAdjusmentAnimation 0" : "MainAdjusmentAnimation");
    isAdjusmentOpen = !isAdjusmentOpen;
    SSaveLoad::save();
}

void UIAnimatorCtr::openFocus(UIKit::PopupId& id, engine::GameObject* popup, const char* first) {
    // Gives back an earlier registration under this id, so opening twice doesn't leave one behind.
    // The null popup keeps this call from touching any CanvasGroup.
    closeFocus(id, nullptr);
    setLive(popup, true);
    // Without a popup object the id stays 0, and a later closeFocus() then has nothing to give
    // back.
    if (popup) id = UIKit::openPopup(*popup, nullptr, UIKit::child(popup, first));
}

// Can be called for a popup that isn't open: an id of 0 skips closePopup(), and clearing the id
// makes a second close do the same.
void UIAnimatorCtr::closeFocus(UIKit::PopupId& id, engine::GameObject* popup) {
    setLive(popup, false);
    if (id) UIKit::closePopup(id);
    id = 0;
}

void UIAnimatorCtr::openOptions() {
    playState("OptionPopupAnimation");
    isOptionsOpened = true;
    openFocus(options_, optionsPopup.get(), "Panel/Music");
}

void UIAnimatorCtr::closeOptions() {
    playState("OptionPopupAnimation 0");
    isOptionsOpened = false;
    closeFocus(options_, optionsPopup.get());
    // The volumes set in the popup reach the file now rather than at some later save.
    SSaveLoad::save();
}

void UIAnimatorCtr::openLanguage() {
    playState("LanguagePopupAnimation");
    isLanguageOpened = true;
    // The focus starts on the language in force.
    std::string current = "Panel/Choices/" + Translation::GetInstance()->getSystemLanguage();
    // `current` is a named local because openFocus() receives a bare character pointer, which must
    // stay valid during the call.
    openFocus(language_, languagePopup.get(), current.c_str());
}

void UIAnimatorCtr::closeLanguage() {
    playState("LanguagePopupAnimation 0");
    isLanguageOpened = false;
    closeFocus(language_, languagePopup.get());
}

void UIAnimatorCtr::openQuest() {
    playState("QuestPopupAnimation");
    isQuestOpened = true;
    openFocus(quests_, questPopup.get(), "Panel/Close");
}

void UIAnimatorCtr::closeQuest() {
    playState("QuestPopupAnimation 0");
    isQuestOpened = false;
    closeFocus(quests_, questPopup.get());
}

void UIAnimatorCtr::removeQuest0() { playState("RemoveQuest0"); }
void UIAnimatorCtr::removeQuest1() { playState("RemoveQuest1"); }
void UIAnimatorCtr::removeQuest2() { playState("RemoveQuest2"); }

// One press closes one thing. With options and language both open, the first press closes options,
// the second language, and the third asks about quitting, since each close clears its own flag.
void UIAnimatorCtr::onBack() {
    if (isOptionsOpened) return closeOptions();
    if (isQuestOpened) return closeQuest();
    if (isLanguageOpened) return closeLanguage();
    askQuit();
}

void UIAnimatorCtr::askQuit() {
    SSoundManager::GetInstance()->playSoundFX(TS_CLICK);
    // Looked up at each call instead of being kept in a field, so a missing box is noticed at the
    // moment it is needed.
    auto* box = [] {
        engine::GameObject* o = UIKit::findPath(UIVariables::kMessageBoxPath);
        return o ? o->getComponent<UIMessageBox>() : nullptr;
    }();
    if (!box) {
        // Without the box there is nobody to ask: leave as the back key always did.
        engine::log::error("UIAnimatorCtr: no message box at {}", UIVariables::kMessageBoxPath);
        quit();
        return;
    }
    // The answer comes later, perhaps after the menu has gone, so the handler holds a Ref. "No"
    // has no handler because there is nothing to undo.
    engine::Ref<UIAnimatorCtr> self(this);
    box->showYesNo(tr("menu_quit_title"), tr("menu_quit_message"),
                   [self] {
                       if (auto* s = self.get()) s->quit();
                   },
                   nullptr, tr("ui_yes"), tr("ui_no"));
}

void UIAnimatorCtr::quit() {
    engine::log::info("Quitting game!! Bye!!");
    // The save comes first, as nothing after quitApplication() can be counted on to run.
    SSaveLoad::save();
    SScenesManager::GetInstance()->quitApplication();
}
