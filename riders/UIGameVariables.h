#pragma once
// The run's heads-up display. So far only the calls the cart makes exist, and they do
// nothing yet.
#include "engine/scene/Behaviour.h"

class UIGameVariables : public engine::Behaviour {
public:
    // The distance shown, in metres.
    void setMeters(int /*meters*/) {}
    // Shows or hides the tapping hand over the mud.
    void handTap(bool /*enable*/) {}
};
