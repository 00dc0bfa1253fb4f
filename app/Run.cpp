#include "app/Run.h"

#include <cstdio>

int runGame(const CommandLine& cl) {
    long frames = cl.frames.value_or(600);
    std::printf("kipu: headless main loop, %ld frames, seed %llu\n", frames,
                static_cast<unsigned long long>(cl.seed));
    return 0;
}
