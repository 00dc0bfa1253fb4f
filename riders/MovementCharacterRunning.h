#pragma once
// A runner beside the track: an extra rider or the key carrier. So far only what the cart
// touches exists: which runner it is and its leaving the track.
#include "engine/scene/Behaviour.h"
#include "riders/playerRunning.h"

class MovementCharacterRunning : public engine::Behaviour {
public:
    playerRunning player = PR_KIPU;  // set in the scene

    void hidePlayerRunning() {}
};
