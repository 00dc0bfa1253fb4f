#pragma once
// Turns keys and pad buttons into the UI's focus navigation while a screen or a popup takes
// keys (a focus layer is open, see UIKit): arrows, W A S D, the keypad's 8 4 6 2 and the d-pad
// move the focus; Enter, the keypad's Enter, Space and A press the widget that has it (the
// first press with nothing focused only shows where the focus starts); Escape, Backspace and
// B go back. A pad reaches it as keys (the window maps the d-pad to the arrows, A to Enter and
// B to Escape). It lives on an object of its own, kept across scenes.
#include "engine/scene/Behaviour.h"

class UINavigator : public engine::Behaviour {
public:
    // The one navigator of the current world, made on first use.
    static UINavigator* GetInstance();

    void awake() override;
    void update() override;

    // Counts, for the run summary and tests.
    int moves() const { return moves_; }
    int presses() const { return presses_; }
    int backs() const { return backs_; }

private:
    int moves_ = 0;
    int presses_ = 0;
    int backs_ = 0;
};
