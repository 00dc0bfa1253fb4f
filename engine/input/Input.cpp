/*
 * Answers each static query from the input system of the current world, with a neutral value when
 * there is none. The system is looked up again on each call, so a change of world shows at the
 * next query. Value queries go through ask, which takes the fallback and a reader; touches() does
 * its own lookup because it returns a reference.
 */
#include "engine/input/Input.h"

#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"

namespace engine {

// Null both without a current world and when that world has no input system, so a caller has to
// test the result.
InputSystem* Input::system() { return World::hasCurrent() ? World::current().system<InputSystem>() : nullptr; }

namespace {
// What the current world's input system says, or `none` without one.
template <class R, class F>
R ask(R none, F&& read) {
    // R is deduced from the fallback, so both branches return the same plain value type.
    InputSystem* s = Input::system();
    return s ? read(*s) : none;
}
}  // namespace

int Input::touchCount() { return ask(0, [](InputSystem& s) { return s.touchCount(); }); }
Touch Input::getTouch(int index) { return ask(Touch{}, [&](InputSystem& s) { return s.touch(index); }); }
const std::vector<Touch>& Input::touches() {
    // Static, so that the reference handed out without a system stays valid after the return.
    static const std::vector<Touch> none;
    InputSystem* s = system();
    return s ? s->touches() : none;
}

bool Input::getKey(KeyCode key) { return ask(false, [&](InputSystem& s) { return s.key(key); }); }
bool Input::getKeyDown(KeyCode key) { return ask(false, [&](InputSystem& s) { return s.keyDown(key); }); }
bool Input::getKeyUp(KeyCode key) { return ask(false, [&](InputSystem& s) { return s.keyUp(key); }); }
bool Input::anyKey() { return ask(false, [](InputSystem& s) { return s.anyKey(); }); }
bool Input::anyKeyDown() { return ask(false, [](InputSystem& s) { return s.anyKeyDown(); }); }

bool Input::getButton(std::string_view name) { return ask(false, [&](InputSystem& s) { return s.button(name); }); }
bool Input::getButtonDown(std::string_view name) { return ask(false, [&](InputSystem& s) { return s.buttonDown(name); }); }
bool Input::getButtonUp(std::string_view name) { return ask(false, [&](InputSystem& s) { return s.buttonUp(name); }); }

Vector2 Input::mousePosition() { return ask(Vector2::zero(), [](InputSystem& s) { return s.mousePosition(); }); }
bool Input::getMouseButton(int button) { return ask(false, [&](InputSystem& s) { return s.mouseButton(button); }); }
bool Input::getMouseButtonDown(int button) { return ask(false, [&](InputSystem& s) { return s.mouseButtonDown(button); }); }
bool Input::getMouseButtonUp(int button) { return ask(false, [&](InputSystem& s) { return s.mouseButtonUp(button); }); }

}  // namespace engine
