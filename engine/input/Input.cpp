#include "engine/input/Input.h"

#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"

namespace engine {

InputSystem* Input::system() { return World::hasCurrent() ? World::current().system<InputSystem>() : nullptr; }

int Input::touchCount() {
    auto* s = system();
    return s ? s->touchCount() : 0;
}

Touch Input::getTouch(int index) {
    auto* s = system();
    return s ? s->touch(index) : Touch{};
}

const std::vector<Touch>& Input::touches() {
    static const std::vector<Touch> none;
    auto* s = system();
    return s ? s->touches() : none;
}

bool Input::getKey(KeyCode key) {
    auto* s = system();
    return s && s->key(key);
}
bool Input::getKeyDown(KeyCode key) {
    auto* s = system();
    return s && s->keyDown(key);
}
bool Input::getKeyUp(KeyCode key) {
    auto* s = system();
    return s && s->keyUp(key);
}
bool Input::anyKey() {
    auto* s = system();
    return s && s->anyKey();
}
bool Input::anyKeyDown() {
    auto* s = system();
    return s && s->anyKeyDown();
}

bool Input::getButton(std::string_view name) {
    auto* s = system();
    return s && s->button(name);
}
bool Input::getButtonDown(std::string_view name) {
    auto* s = system();
    return s && s->buttonDown(name);
}
bool Input::getButtonUp(std::string_view name) {
    auto* s = system();
    return s && s->buttonUp(name);
}

Vector2 Input::mousePosition() {
    auto* s = system();
    return s ? s->mousePosition() : Vector2::zero();
}
bool Input::getMouseButton(int button) {
    auto* s = system();
    return s && s->mouseButton(button);
}
bool Input::getMouseButtonDown(int button) {
    auto* s = system();
    return s && s->mouseButtonDown(button);
}
bool Input::getMouseButtonUp(int button) {
    auto* s = system();
    return s && s->mouseButtonUp(button);
}

}  // namespace engine
