/*
 * Starts a menu screen in a fixed order, services, frame rate and then layout, so the first two
 * are in place even when the caller gets nullptr.
 */
#include "scenes/LayoutParts.h"

#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "scenes/SceneRegistry.h"
#include "services/UIKit.h"

engine::GameObject* loadScreenLayout(engine::World& world, const char* layout, const char* screen) {
    startLongLivedServices();
    engine::Time::setTargetFrameRate(30);
    engine::GameObject* root = UIKit::loadLayout(world, layout);
    if (!root) engine::log::error("{}: no layout at {}; the screen is empty", screen, layout);
    return root;
}
