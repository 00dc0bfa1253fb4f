#pragma once
// The ride's distance and nuts in a corner of the window, and how far behind the aliens are
// (they are seldom in view until they close in), drawn every frame with the immediate-mode
// label (a development overlay: the run's own display comes from the HUD).
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "ride/MovementAliens.h"

class RideOverlay : public engine::Behaviour {
public:
    void onGUI() override;
    // What the overlay shows for a distance, a nut count and the aliens' distance from the
    // cart (negative: no aliens in the ride), in the player's language.
    static std::string text(int metres, int nuts, int aliensBehind = -1, bool caught = false);

private:
    engine::Ref<MovementAliens> aliens_;
};
