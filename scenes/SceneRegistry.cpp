#include "scenes/SceneRegistry.h"

#include "engine/scene/World.h"
#include "progress/Achieve.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/Translation.h"
#include "progress/permanentVariables.h"
#include "scenes/PlayScene.h"
#include "scenes/ScoreScene.h"
#include "services/SceneNames.h"
#include "services/AchievementManager.h"
#include "services/SAdsManager.h"
#include "services/SInvokeManager.h"
#include "services/SSoundManager.h"
#include "services/STweenManager.h"

void registerGameScenes(engine::World& world) {
    world.registerScene("PlayScene", buildPlayScene);
    world.registerScene(std::string(sceneNameOf(SN_SCORE)), buildScoreScene);
    // The score screen leads to the workshop; until the game has one, a stand-in says so.
    if (!world.hasScene(sceneNameOf(SN_WORKSHOP)))
        world.registerScene(std::string(sceneNameOf(SN_WORKSHOP)),
                            [](engine::World& w) { buildPlaceholderScene(w, "runscreens_workshop_soon"); });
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
