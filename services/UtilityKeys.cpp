/*
 * Polls two keys each frame and passes a press on to the service behind it. GetInstance() creates
 * the object when the world has none, and awake() registers it so that later calls find it.
 */
#include "services/UtilityKeys.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "services/SProfilerManager.h"
#include "services/Take_Screenshot.h"

UtilityKeys* UtilityKeys::GetInstance() {
    auto& w = engine::World::current();
    if (auto* p = w.instance<UtilityKeys>()) return p;
    auto& go = w.createObject("UtilityKeys");
    w.dontDestroyOnLoad(go);
    return &go.addComponent<UtilityKeys>();
}

void UtilityKeys::awake() { engine::World::current().registerInstance(*this); }

void UtilityKeys::update() {
    if (engine::Input::getKeyDown(engine::KeyCode::F3)) SProfilerManager::toggle();
    if (engine::Input::getKeyDown(engine::KeyCode::F12)) Take_Screenshot::GetInstance()->takePhoto();
}
