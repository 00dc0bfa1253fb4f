/*
 * Switches a mesh renderer on or off from the x scale of an animated joint. start turns the
 * component off when a reference is missing; update then runs sampleDue as a gate and hands the
 * scale to showWhenOn. Both helpers are static and keep no state, so scriptVisibilityWado uses
 * them with its own timer.
 */
#include "ride/scriptVisibility.h"

#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

void scriptVisibility::start() {
    if (!jointController) {
        engine::log::info("Error in Find join");
        setEnabled(false);
    } else if (!upperBlinkController) {
        engine::log::info("Error in Find upper blink");
        setEnabled(false);
    }
}

void scriptVisibility::update() {
    if (!sampleDue(timer, frameRate) || !jointController) return;
    jointScale = static_cast<int>(jointController->transform().localScale().x);
    showWhenOn(upperBlinkController.get(), static_cast<float>(jointScale));
}

bool scriptVisibility::sampleDue(float& timer, int frameRate) {
    if (timer > 0) timer -= engine::Time::deltaTime();
    if (timer > 0) return false;
    // At 30 samples a second the wait is about 0.033 s. A rate of 0 or less gives no wait, so
    // every frame samples.
    timer = frameRate > 0 ? 1.0f / static_cast<float>(frameRate) : 0.0f;
    return true;
}

void scriptVisibility::showWhenOn(engine::GameObject* object, float channel) {
    if (!object) return;
    if (auto* renderer = object->getComponent<engine::MeshRenderer>())
        renderer->setEnabled(static_cast<int>(channel) != 0);
}
