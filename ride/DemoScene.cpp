#include "ride/DemoScene.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"

DemoScene* DemoScene::instance() { return engine::World::current().instance<DemoScene>(); }

void DemoScene::awake() { engine::World::current().registerInstance(*this); }

int DemoScene::levelDifficulty() {
    ManagerLevelMeters* meters = levelMeters.get();
    if (!meters) {
        engine::log::error("DemoScene: no level bands; level 1");
        return 1;
    }
    return meters->levelDifficulty();
}
