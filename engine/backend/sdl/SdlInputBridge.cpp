/*
 * Turns the neutral events collected by SdlInput into the engine's own input events once a frame.
 * The pump fills SdlInput, the bridge drains it, and the queue it writes to is the source
 * InputSystem reads. Positions are flipped from y down to y up on the way, and controller gestures
 * become touches or key strokes, so the game needs no separate path for them.
 */
#include "engine/backend/sdl/SdlInputBridge.h"

#include <map>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "engine/backend/sdl/SdlEventPump.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/input/QueueInputSource.h"
#include "engine/platform/Device.h"

namespace engine::sdl {

namespace {

// SDL's key names as SdlInput writes them, for the keys the game reads.
std::optional<KeyCode> keyOf(const std::string& name) {
    // Looked up first, so that names such as "keypad +" are settled before the patterns below,
    // which build a name for keyFromName: "a" gives "A", "7" gives "Alpha7", "keypad 7" gives
    // "Keypad7" and "f11" gives "F11".
    static const std::map<std::string, KeyCode> named = {
        {"space", KeyCode::Space},        {"escape", KeyCode::Escape},     {"return", KeyCode::Return},
        {"backspace", KeyCode::Backspace}, {"tab", KeyCode::Tab},           {"up", KeyCode::UpArrow},
        {"down", KeyCode::DownArrow},     {"left", KeyCode::LeftArrow},    {"right", KeyCode::RightArrow},
        {"keypad enter", KeyCode::KeypadEnter}, {"keypad +", KeyCode::KeypadPlus},
        {"keypad -", KeyCode::KeypadMinus}, {"left shift", KeyCode::LeftShift},
        {"right shift", KeyCode::RightShift}, {"left ctrl", KeyCode::LeftControl},
        {"right ctrl", KeyCode::RightControl}, {"left alt", KeyCode::LeftAlt}, {"right alt", KeyCode::RightAlt},
        {"pageup", KeyCode::PageUp},      {"pagedown", KeyCode::PageDown}, {"home", KeyCode::Home},
        {"end", KeyCode::End},
    };
    if (auto it = named.find(name); it != named.end()) return it->second;
    // fmt rather than string concatenation: GCC 12 warns falsely (-Wrestrict) on the latter.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
        return keyFromName(fmt::format("{:c}", name[0] - 'a' + 'A'));
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return keyFromName(fmt::format("Alpha{}", name));
    if (name.rfind("keypad ", 0) == 0 && name.size() == 8 && name[7] >= '0' && name[7] <= '9')
        return keyFromName(fmt::format("Keypad{}", name[7]));
    // A lone "f" has already been taken as a letter, so two characters or more are needed here.
    // Whether the built name is a real key is left to keyFromName.
    if (name.size() >= 2 && name[0] == 'f') return keyFromName(fmt::format("F{}", name.substr(1)));
    return std::nullopt;
}

// The pad's buttons that work the menus, as the keys that do the same there: the d-pad moves
// the focus, A presses (and, as a touch, still jumps in the ride), B goes back.
std::optional<KeyCode> padKey(const std::string& button) {
    // Other buttons give nothing and are dropped by the caller. Press and release both go through
    // this table, so a key put down by a button is let go by the same one.
    if (button == "dpup") return KeyCode::UpArrow;
    if (button == "dpdown") return KeyCode::DownArrow;
    if (button == "dpleft") return KeyCode::LeftArrow;
    if (button == "dpright") return KeyCode::RightArrow;
    if (button == "a") return KeyCode::Return;
    if (button == "b") return KeyCode::Escape;
    return std::nullopt;
}

}  // namespace

void SdlInputBridge::beforeFrame() {
    World& world = World::current();
    // Read once, so the whole batch is converted with one screen size. The pump has to run earlier
    // in the frame, or a resize would reach these positions a frame late.
    const float height = static_cast<float>(world.service<Device>().screenHeight());
    const float width = static_cast<float>(world.service<Device>().screenWidth());
    // On a screen 720 high, y = 0 at the top becomes 720 and y = 700 becomes 20.
    auto up = [height](float x, float y) { return Vector2{x, height - y}; };
    for (const sdl::InputEvent& e : pump_->input().drain()) {
        using T = sdl::InputEvent::Type;
            // Keeps the low 20 bits, so the result is at most 1048575, one below kControllerFinger
            // (1 << 20). A real touch can therefore never take the controller's ids.
            const int finger = static_cast<int>(e.fingerId & 0xFFFFF);
        switch (e.type) {
            case T::KeyDown:
                // A held key is one press to the game; only the first key-down is passed on.
                if (e.repeat) break;
                if (auto k = keyOf(e.key)) queue_->push(engine::InputEvent::keyDown(*k));
                break;
            case T::KeyUp:
                if (auto k = keyOf(e.key)) queue_->push(engine::InputEvent::keyUp(*k));
                break;
            case T::MouseDown:
                // SDL counts buttons from 1 and the queue from 0: left goes from 1 to 0, right
                // from 3 to 2.
                queue_->push({InputEventType::MouseDown, e.mouseButton - 1, up(e.x, e.y), {}, {}});
                break;
            case T::MouseMove:
                queue_->push({InputEventType::MouseMove, 0, up(e.x, e.y), {}, {}});
                break;
            case T::MouseUp:
                queue_->push({InputEventType::MouseUp, e.mouseButton - 1, up(e.x, e.y), {}, {}});
                break;
            case T::FingerDown:
                queue_->push(engine::InputEvent::touchDown(finger, up(e.x, e.y)));
                break;
            case T::FingerMove:
                queue_->push(engine::InputEvent::touchMove(finger, up(e.x, e.y)));
                break;
            case T::FingerUp:
                queue_->push(engine::InputEvent::touchUp(finger, up(e.x, e.y)));
                break;
            case T::ButtonDown:
                if (auto k = padKey(e.button)) queue_->push(engine::InputEvent::keyDown(*k));
                break;
            case T::ButtonUp:
                if (auto k = padKey(e.button)) queue_->push(engine::InputEvent::keyUp(*k));
                break;
            case T::Press:
                // The touch stays down until Release lifts the same finger at the same spot, so
                // holding the button is holding a finger.
                queue_->push(engine::InputEvent::touchDown(kControllerFinger, {width / 2, height / 2}));
                break;
            case T::Release:
                queue_->push(engine::InputEvent::touchUp(kControllerFinger, {width / 2, height / 2}));
                break;
            case T::Swipe: {
                // A flick of the stick is a quick stroke of a finger across a tenth of the screen.
                Vector2 from{width / 2, height / 2};
                // The stick's dy points down and the input's y up, hence the minus. At 1280 by
                // 720, a flick right runs from (640, 360) to (768, 360), and a flick up (dy = -1)
                // ends at (640, 432).
                Vector2 to{from.x + e.dx * width * 0.1f, from.y - e.dy * height * 0.1f};
                // The next finger id is used, so a swipe can happen while the A button still holds
                // its own touch. All three events go in together, which leaves no finger down
                // afterwards.
                queue_->push(engine::InputEvent::touchDown(kControllerFinger + 1, from));
                queue_->push(engine::InputEvent::touchMove(kControllerFinger + 1, to));
                queue_->push(engine::InputEvent::touchUp(kControllerFinger + 1, to));
                break;
            }
            case T::Back:
                // Back is a single event with no release of its own, so the key is pressed and let
                // go at once.
                queue_->push(engine::InputEvent::keyDown(KeyCode::Escape));
                queue_->push(engine::InputEvent::keyUp(KeyCode::Escape));
                break;
            // Raw axis motion and controllers coming or going have no counterpart here and are
            // dropped.
            default:
                break;
        }
    }
}

void connectSdlInput(World& world, SdlEventPump& pump) {
    auto queue = std::make_unique<QueueInputSource>();
    // Taken before the move, as InputSystem owns the queue from the next line on. The bridge keeps
    // only a pointer, so that source must stay installed for as long as the bridge runs.
    QueueInputSource& q = *queue;
    InputSystem::of(world).setSource(std::move(queue));
    // Call this after the pump is in the world, since the bridge has to follow it in the frame.
    world.addSystem(std::make_unique<SdlInputBridge>(pump, q));
}

}  // namespace engine::sdl
