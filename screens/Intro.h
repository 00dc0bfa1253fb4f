#pragma once
// The main menu scene's entry: the menu music fades in, and every button of the menu clicks.
#include "engine/scene/Behaviour.h"

class Intro : public engine::Behaviour {
public:
    Intro();

    void start() override;
    // Bound to the menu's buttons: the click sound.
    void touchButton();
};
