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

    void start() override;
    void update() override;
};
