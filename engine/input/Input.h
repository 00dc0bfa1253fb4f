#pragma once
// What game code reads of the input: the current world's input system (InputSystem), as the
// frame began. A world without an input system reads as no input at all.
#include <string_view>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

class InputSystem;

class Input {
public:
    static int touchCount();
    static Touch getTouch(int index);
    static const std::vector<Touch>& touches();

    static bool getKey(KeyCode key);
    static bool getKeyDown(KeyCode key);
    static bool getKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    // Virtual buttons ("Jump" ← Space).
    static bool getButton(std::string_view name);
    static bool getButtonDown(std::string_view name);
    static bool getButtonUp(std::string_view name);

    static Vector2 mousePosition();
    static bool getMouseButton(int button);
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);

    // The current world's input system, if it has one.
    static InputSystem* system();
};

}  // namespace engine
