#pragma once
// What the rides of this process have earned and spent, for the run summary: the nuts banked
// at the ends of runs, the continues bought, the quests paid, the tutorial cards shown and the
// save files written. A service of the world, so it outlives the scenes of the rides.
#include "engine/scene/World.h"

struct RunTally {
    int credited = 0;       // nuts banked at the ends of runs (a run's nuts and its metres)
    int continues = 0;
    int continueNuts = 0;   // nuts spent on them
    int questsPaid = 0;
    int questNuts = 0;      // nuts the quests paid
    int tutorialCards = 0;
    int saves = 0;          // save files written
    int longestRun = 0;     // metres of the longest run that ended

    static RunTally& of(engine::World& world) { return world.service<RunTally>(); }
};
