#pragma once
// One change of the input, as a window, a script, the bot or a replay reports it.
//
// Positions are screen pixels with the origin at the bottom-left corner and y going up, the
// way the game reads touches (a swipe down lowers y). Back-ends that count from the top turn
// their positions around before they report them (QueueInputSource::pushNormalized does).
#include <string>
#include <utility>

#include "engine/core/Vector2.h"
#include "engine/input/KeyCode.h"

namespace engine {

enum class InputEventType {
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel,
    KeyDown,
    KeyUp,
    ButtonDown,  // a virtual button pressed directly (a game controller, the bot)
    ButtonUp,
    MouseDown,
    MouseMove,
    MouseUp,
};

struct InputEvent {
    InputEventType type = InputEventType::KeyDown;
    int id = 0;           // touches: the finger id; mouse down/up: the button (0 left, 1 right, 2 middle)
    Vector2 position;     // touches and mouse
    KeyCode key = KeyCode::None;
    std::string button;   // virtual button name ("Jump")

    static InputEvent touchDown(int finger, Vector2 at) { return {InputEventType::TouchDown, finger, at, {}, {}}; }
    static InputEvent touchMove(int finger, Vector2 at) { return {InputEventType::TouchMove, finger, at, {}, {}}; }
    static InputEvent touchUp(int finger, Vector2 at) { return {InputEventType::TouchUp, finger, at, {}, {}}; }
    static InputEvent touchCancel(int finger, Vector2 at) { return {InputEventType::TouchCancel, finger, at, {}, {}}; }
    static InputEvent keyDown(KeyCode key) { return {InputEventType::KeyDown, 0, {}, key, {}}; }
    static InputEvent keyUp(KeyCode key) { return {InputEventType::KeyUp, 0, {}, key, {}}; }
    static InputEvent buttonDown(std::string name) { return {InputEventType::ButtonDown, 0, {}, KeyCode::None, std::move(name)}; }
    static InputEvent buttonUp(std::string name) { return {InputEventType::ButtonUp, 0, {}, KeyCode::None, std::move(name)}; }
    static InputEvent mouseDown(int button, Vector2 at) { return {InputEventType::MouseDown, button, at, {}, {}}; }
    static InputEvent mouseMove(Vector2 at) { return {InputEventType::MouseMove, 0, at, {}, {}}; }
    static InputEvent mouseUp(int button, Vector2 at) { return {InputEventType::MouseUp, button, at, {}, {}}; }

    bool operator==(const InputEvent&) const = default;
};

}  // namespace engine
