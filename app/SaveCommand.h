#pragma once
#include "app/CommandLine.h"

// `kipu save show|check|reset`: returns the process exit code.
int runSaveCommand(const CommandLine& cl);
