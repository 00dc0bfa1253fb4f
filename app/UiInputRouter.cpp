/*
 * Feeds the frame's touches to the current event system as pointer events with y flipped, and
 * claims in the input system those that a widget took. The mouse is handled after the touches, so
 * hovering is judged once this frame's presses and releases are in.
 */
#include "app/UiInputRouter.h"

#include "engine/backend/sdl/SdlInputBridge.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Device.h"
#include "engine/ui/EventSystem.h"

namespace {
// The mouse's pointer: a press of its left button is the touch of finger 0.
constexpr int kMousePointer = 0;
}  // namespace

void UiInputRouter::beforeFrame() {
    engine::EventSystem* ui = engine::EventSystem::current();
    engine::World& world = engine::World::current();
    auto* input = world.system<engine::InputSystem>();
    if (!ui || !input) return;
    const float height = static_cast<float>(world.service<engine::Device>().screenHeight());
    // On a screen 720 high, a touch at y 700 becomes y 20.
    auto toUi = [height](engine::Vector2 p) { return engine::Vector2{p.x, height - p.y}; };
    for (const engine::Touch& t : input->touches()) {
        // The controller's stand-in touches are for the ride; on a screen it moves the focus.
        if (t.fingerId >= engine::sdl::kControllerFinger) continue;
        const engine::Vector2 at = toUi(t.position);
        switch (t.phase) {
            case engine::TouchPhase::Began:
                ui->pointerDown(t.fingerId, at);
                // Asked right after the press, because pointerDown is what lets a widget take the
                // pointer.
                if (ui->isPointerTaken(t.fingerId)) input->claimTouch(t.fingerId);
                break;
            case engine::TouchPhase::Moved: ui->pointerMove(t.fingerId, at); break;
            case engine::TouchPhase::Ended: ui->pointerUp(t.fingerId, at); break;
            case engine::TouchPhase::Canceled: ui->pointerCancel(t.fingerId); break;
            case engine::TouchPhase::Stationary: break;
        }
    }
    const engine::Vector2 mouse = input->mousePosition();
    // Once set this stays set, so a resting mouse keeps hovering in later frames.
    if (!(mouse == lastMouse_)) mouseSeen_ = true;
    lastMouse_ = mouse;
    if (mouseSeen_ && !ui->isPointerDown(kMousePointer)) ui->pointerHover(kMousePointer, toUi(mouse));
}
