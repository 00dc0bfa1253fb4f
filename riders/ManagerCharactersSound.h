#pragma once
// The riders' jump and landing voices. So far only the calls the cart makes exist, and they
// do nothing yet.
#include "engine/scene/Behaviour.h"
#include "riders/playerRunning.h"

class ManagerCharactersSound : public engine::Behaviour {
public:
    void jumpPlayersSound(playerRunning /*player*/, bool /*forced*/) {}
    void landingPlayersSound(playerRunning /*player*/) {}
};
