/*
 * Builds the achievements screen from a small inline layout, with the sky as its backdrop, and
 * opens the achievement list on top. The long-lived services are started first, since closing the
 * list relies on the scene manager to pop this scene.
 */
#include "scenes/AchievementsScene.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "scenes/SceneRegistry.h"
#include "screens/UIAchievementList.h"
#include "services/SScenesManager.h"
#include "services/UIKit.h"

void buildAchievementsScene(engine::World& world) {
    startLongLivedServices();
    engine::Time::setTargetFrameRate(30);
    // The sky covers the whole screen, so it is kept out of raycasts and cannot catch touches
    // itself.
    engine::GameObject* screen = UIKit::loadLayoutText(world, R"({ "name": "Achievements", "use": "screen", "children": [
        { "name": "Sky", "rect": { "stretch": true }, "image": { "sprite": "ui/backdrop", "raycastTarget": false } } ] })",
                                                       nullptr, "the achievements scene");
    if (!screen) return;
    // The close handler is attached only if the list really opened.
    if (UIAchievementList* list = UIAchievementList::open(screen->transform()))
        list->onClosed = [] { SScenesManager::GetInstance()->PopScene(0); };
}
