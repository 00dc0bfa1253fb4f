#pragma once
// The ride's distance and nuts in a corner of the window, drawn every frame with the
// immediate-mode label (a development overlay: the run's own display comes from the HUD).
#include <string>

#include "engine/scene/Behaviour.h"

class RideOverlay : public engine::Behaviour {
public:
    void onGUI() override;
    // What the overlay shows for a distance and a nut count.
    static std::string text(int metres, int nuts);
};
