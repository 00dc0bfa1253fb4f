#pragma once
#include "app/CommandLine.h"

namespace engine {
class World;
}

// Points the world at the data folder, content and seed the command line names. False (after
// a message) when the content folder cannot be found.
bool configureWorld(engine::World& world, const CommandLine& cl);

// Starts the game as the command line asks; returns the process exit code.
int runGame(const CommandLine& cl);
