#pragma once
#include "app/CommandLine.h"

// Starts the game as the command line asks; returns the process exit code.
int runGame(const CommandLine& cl);
