#include "scenes/SceneRegistry.h"

#include "engine/scene/World.h"
#include "progress/Achieve.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/Translation.h"
#include "progress/permanentVariables.h"
#include "scenes/PlayScene.h"
#include "services/AchievementManager.h"
#include "services/SAdsManager.h"
#include "services/SInvokeManager.h"
#include "services/SSoundManager.h"
#include "services/STweenManager.h"

void registerGameScenes(engine::World& world) {
    world.registerScene("PlayScene", buildPlayScene);
}

std::string headlessStartScene() { return "PlayScene"; }

void startLongLivedServices() {
    SGamePackageSaveNew::GetInstance();
    permanentVariables::GetInstance();
    STweenManager::GetInstance();
    SSoundManager::GetInstance();
    SInvokeManager::GetInstance();
    Translation::GetInstance();
    Achieve::GetInstance();
    SAdsManager::createFromContent();
    AchievementManager::ensureBanner();
}
