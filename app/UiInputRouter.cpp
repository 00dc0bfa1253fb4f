#include "app/UiInputRouter.h"

#include "engine/backend/sdl/SdlInputBridge.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Device.h"
#include "engine/ui/EventSystem.h"

void UiInputRouter::beforeFrame() {
    engine::EventSystem* ui = engine::EventSystem::current();
    engine::World& world = engine::World::current();
    auto* input = world.system<engine::InputSystem>();
    if (!ui || !input) return;
    const float height = static_cast<float>(world.service<engine::Device>().screenHeight());
    for (const engine::Touch& t : input->touches()) {
        // The controller's stand-in touches are for the ride; on a screen it moves the focus.
        if (t.fingerId >= engine::sdl::kControllerFinger) continue;
        const engine::Vector2 at{t.position.x, height - t.position.y};
        switch (t.phase) {
            case engine::TouchPhase::Began: ui->pointerDown(t.fingerId, at); break;
            case engine::TouchPhase::Moved: ui->pointerMove(t.fingerId, at); break;
            case engine::TouchPhase::Ended: ui->pointerUp(t.fingerId, at); break;
            case engine::TouchPhase::Canceled: ui->pointerCancel(t.fingerId); break;
            case engine::TouchPhase::Stationary: break;
        }
    }
}
