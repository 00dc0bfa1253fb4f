/*
 * Ties scene names to the functions that build them, and does the start-up wiring around that
 * table. One static list feeds the name list, the name check and the registration with the world,
 * so the three cannot disagree. Registration also hands the profiler a function that reads its
 * figures from the current world. Service start-up stands apart from the table: it touches the
 * services one after another so that they exist before a scene leans on them.
 */
#include "scenes/SceneRegistry.h"

#include <algorithm>
#include <optional>

#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "ride/DemoScene.h"
#include "ride/MovementAliens.h"
#include "ride/MovementCar.h"
#include "services/FPS.h"
#include "progress/Achieve.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/Translation.h"
#include "progress/permanentVariables.h"
#include "scenes/AchievementsScene.h"
#include "scenes/ChestMarketScene.h"
#include "scenes/CreditsScene.h"
#include "scenes/IntroScene.h"
#include "scenes/LaunchScenes.h"
#include "scenes/LoadingScene.h"
#include "scenes/PlayScene.h"
#include "scenes/WorkShopScene.h"
#include "services/AchievementManager.h"
#include "services/SAdsManager.h"
#include "services/SInvokeManager.h"
#include "services/SSoundManager.h"
#include "services/STweenManager.h"
#include "services/UIKit.h"
#include "services/UtilityKeys.h"

namespace {
// What the profiler's corner shows of a ride: the cart's and the aliens' speeds, the gap and
// the distance level.
std::optional<FPS::RideFigures> rideFigures() {
    // Looks the ride up afresh on each call, so no pointer outlives a scene change. Without both a
    // cart and aliens there is no ride to report.
    engine::World& world = engine::World::current();
    auto* car = world.findObjectOfType<MovementCar>();
    auto* aliens = world.findObjectOfType<MovementAliens>();
    if (!car || !aliens) return std::nullopt;
    FPS::RideFigures f;
    if (auto* body = car->rigidBody.get()) f.carSpeed = body->velocity().magnitude();
    f.aliensSpeed = aliens->velocityAliens;
    // The gap runs along x and is signed: a cart at 50 with aliens at 38 gives 12, and a negative
    // figure means the aliens are ahead.
    f.aliensDistance = car->transform().position().x - aliens->transform().position().x;
    f.aliensTopSpeed = aliens->maxVelocity;
    if (auto* scene = world.findObjectOfType<DemoScene>()) f.levelDifficulty = scene->levelDifficulty();
    return f;
}
}  // namespace

const std::vector<GameScene>& gameScenes() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<GameScene> scenes = {
        {"PreIntro", buildPreIntroScene},
        {"Intro", buildIntroScene},
        {"Loading", buildLoadingScene},
        {"PlayScene", buildPlayScene},
        {"ChestMarket", buildChestMarketScene},
        {"WorkShop", buildWorkShopScene},
        {"Achievements", buildAchievementsScene},
        {"Credits", buildCreditsScene},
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
    // Assigns the function itself, not a result; the figures are worked out when the profiler
    // calls it.
    FPS::rideFigures() = rideFigures;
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
    UtilityKeys::GetInstance();
}
