/*
 * Holds the run still from onEnable() until EndAnimation(), which undoes both the time scale and
 * the camera flag. EndAnimation() is exposed by name so that the animation can reach it.
 */
#include "screens/ScreenKeyLogic.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/TutorialData.h"
#include "ride/MovementCamera.h"
#include "ride/UITutorial.h"
#include "services/SSoundManager.h"

ScreenKeyLogic::ScreenKeyLogic() { expose("EndAnimation", &ScreenKeyLogic::EndAnimation); }

void ScreenKeyLogic::onEnable() {
    engine::Time::setTimeScale(0);
    if (MovementCamera* camera = cameraMain.get()) camera->isUpdate = false;
    SSoundManager::GetInstance()->playSoundFX(TS_KEY_FOUND);
}

void ScreenKeyLogic::EndAnimation() {
    engine::Time::setTimeScale(1);
    if (MovementCamera* camera = cameraMain.get()) camera->isUpdate = true;
    gameObject().setActive(false);
    SGamePackageSaveNew* save = SGamePackageSaveNew::GetInstance();
    constexpr int chests = static_cast<int>(TutorialData::COFRES);
    // The bit is set before the panel is looked up, so a screen without one still counts the hint
    // as given.
    if ((save->tutorialState & chests) == 0) {
        save->tutorialState |= chests;
        if (UITutorial* panel = UITutorial::instance()) panel->Open(TutorialData::COFRES);
    }
}
