#pragma once
// Hands the frame's touches to the UI's event system, whoever made them: the window, the bot,
// a UI script or a replay. The UI thus sees exactly the input the game records, and a replay
// presses the same buttons as the run it was recorded from.
//
// It runs after the input system in the frame (add it after the world's input system has
// its source). A touch that began is a pointer pressed, one that moved a pointer moved, one
// that ended a pointer released; positions turn from the input's bottom-left origin to the
// UI's top-left one. A touch whose press a widget took is claimed in the input system, so the
// ride behind the UI does not read it as well (the pause button is no jump). Once the mouse
// has moved, its place is also handed on while no button is held, so that the widget under
// it shows that it is. A world without an event system (the ride alone) is left untouched.
#include "engine/core/Vector2.h"
#include "engine/scene/World.h"

class UiInputRouter final : public engine::System {
public:
    void beforeFrame() override;

private:
    engine::Vector2 lastMouse_;
    bool mouseSeen_ = false;
};
