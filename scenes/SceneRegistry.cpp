#include "scenes/SceneRegistry.h"

#include <algorithm>

#include "engine/scene/World.h"
#include "progress/Achieve.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/Translation.h"
#include "progress/permanentVariables.h"
#include "scenes/IntroStandIn.h"
#include "scenes/LaunchScenes.h"
#include "scenes/LoadingScene.h"
#include "scenes/PlayScene.h"
#include "services/AchievementManager.h"
#include "services/SAdsManager.h"
#include "services/SInvokeManager.h"
#include "services/SSoundManager.h"
#include "services/STweenManager.h"
#include "services/UIKit.h"

const std::vector<GameScene>& gameScenes() {
    static const std::vector<GameScene> scenes = {
        {"PreIntro", buildPreIntroScene},
        {"Intro", buildIntroStandInScene},
        {"Loading", buildLoadingScene},
        {"PlayScene", buildPlayScene},
        {"KitDemo", UIKit::buildDemoScene},
    };
    return scenes;
}

std::vector<std::string> gameSceneNames() {
    std::vector<std::string> names;
    for (const GameScene& s : gameScenes()) names.emplace_back(s.name);
    return names;
}

bool isGameScene(const std::string& name) {
    const auto& all = gameScenes();
    return std::any_of(all.begin(), all.end(), [&](const GameScene& s) { return name == s.name; });
}

void registerGameScenes(engine::World& world) {
    for (const GameScene& s : gameScenes()) world.registerScene(s.name, s.build);
}

std::string headlessStartScene() { return "PlayScene"; }
std::string windowStartScene() { return "PreIntro"; }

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
