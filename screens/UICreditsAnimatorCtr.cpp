/*
 * Starts the credits roll and registers the screen with UIKit, giving loadMainMenuScene() as the
 * action that leaves it by popping the scene.
 */
#include "screens/UICreditsAnimatorCtr.h"

#include "engine/anim/Animator.h"
#include "progress/permanentVariables.h"
#include "services/SAdsManager.h"
#include "services/SScenesManager.h"
#include "services/SSoundManager.h"

UICreditsAnimatorCtr::UICreditsAnimatorCtr() { expose("loadMainMenuScene", &UICreditsAnimatorCtr::loadMainMenuScene); }

void UICreditsAnimatorCtr::start() {
    permanentVariables::GetInstance()->setCurrentScreenGameplay(false);
    if (SAdsManager* ads = SAdsManager::instance()) ads->HideBanner();
    // An animator assigned beforehand is kept; an empty reference falls back to the one on this
    // object.
    if (!animator) animator = getComponent<engine::Animator>();
    if (engine::Animator* a = animator.get()) a->play("logo_credit");
    screen_ = UIKit::openScreen(gameObject(), [this] { loadMainMenuScene(); }, UIKit::child(&gameObject(), "Back"));
}

void UICreditsAnimatorCtr::loadMainMenuScene() {
    SSoundManager::GetInstance()->playSoundFX(TS_CLICK);
    SScenesManager::GetInstance()->PopScene(0);
}
