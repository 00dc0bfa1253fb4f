#pragma once
// Keyboard focus for a screen: the arrow keys move the focus between its buttons, Enter
// presses the focused one. The first move takes `first` when nothing has the focus.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
}

class ScreenFocus : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> first;
    // Off while Left and Right do something else on the screen (the garage turns its carts).
    bool sideKeys = true;

    // The focus of the current screen, if it has one.
    static ScreenFocus* current();

    void start() override;
    void update() override;
};
