#pragma once
// The run's heads-up display. Only the nut count that the tally sets exists so far; the
// distance, the quests and the banners come with the display itself.
#include "engine/scene/Behaviour.h"

class UIGameVariables : public engine::Behaviour {
public:
    // Shows the run's nuts. Not drawn yet.
    void setNuts(int /*value*/) {}
    // The distance run, in metres. Not drawn yet.
    void setMeters(int /*meters*/) {}
    // Shows or hides the tapping hand over the mud. Not drawn yet.
    void handTap(bool /*enable*/) {}
};
