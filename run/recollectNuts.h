#pragma once
// The run's nut tally. Only the entry point that combos pay into exists so far.
#include "engine/scene/Behaviour.h"

class recollectNuts : public engine::Behaviour {
public:
    // Credits `coins` nuts to the run. Virtual so that a test can stand in for the tally.
    virtual void addCoins(int coins);
};
