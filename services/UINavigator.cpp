#include "services/UINavigator.h"

#include <initializer_list>
#include <optional>

#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"

namespace {

using engine::Input;
using engine::KeyCode;

bool anyDown(std::initializer_list<KeyCode> keys) {
    for (KeyCode k : keys)
        if (Input::getKeyDown(k)) return true;
    return false;
}

std::optional<engine::MoveDirection> direction() {
    using D = engine::MoveDirection;
    if (anyDown({KeyCode::UpArrow, KeyCode::W, KeyCode::Keypad8})) return D::Up;
    if (anyDown({KeyCode::DownArrow, KeyCode::S, KeyCode::Keypad2})) return D::Down;
    if (anyDown({KeyCode::LeftArrow, KeyCode::A, KeyCode::Keypad4})) return D::Left;
    if (anyDown({KeyCode::RightArrow, KeyCode::D, KeyCode::Keypad6})) return D::Right;
    return std::nullopt;
}

}  // namespace

UINavigator* UINavigator::GetInstance() {
    auto& w = engine::World::current();
    if (auto* n = w.instance<UINavigator>()) return n;
    auto& go = w.createObject("UINavigator");
    w.dontDestroyOnLoad(go);
    // Known at once: inside a scene's build awake comes later, and a second call before it
    // would make a second navigator that works every key twice.
    auto& navigator = go.addComponent<UINavigator>();
    w.registerInstance(navigator);
    return &navigator;
}

void UINavigator::awake() { gameObject().world().registerInstance(*this); }

void UINavigator::update() {
    engine::EventSystem* es = engine::EventSystem::current();
    // Only a screen or a popup that takes keys is worked: in the ride the same keys pose.
    if (!es || !es->hasLayers()) return;
    if (anyDown({KeyCode::Escape, KeyCode::Backspace})) {
        if (es->back()) ++backs_;
        return;
    }
    if (anyDown({KeyCode::Return, KeyCode::KeypadEnter, KeyCode::Space})) {
        if (es->submit()) ++presses_;
        else es->selectDefault();
        return;
    }
    if (auto d = direction())
        if (es->move(*d)) ++moves_;
}
