// kipu_soundgen RECIPES_DIR OUT_DIR: synthesises every clip of the game from its recipe.
#include <chrono>
#include <cstdio>
#include <string>

#include "tools/soundgen/Soundgen.h"

// Passes the two folders to soundgen::generateAll and prints the clip count, summed clip length
// and elapsed time, exiting with 2 on a wrong argument count and 1 when generation fails.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s RECIPES_DIR OUT_DIR\n", argv[0]);
        return 2;
    }
    // The steady clock keeps the measured time unaffected by changes to the system clock.
    const auto begin = std::chrono::steady_clock::now();
    std::vector<soundgen::Made> made;
    std::string error;
    if (!soundgen::generateAll(argv[1], argv[2], &made, &error)) {
        std::fprintf(stderr, "kipu_soundgen: %s\n", error.c_str());
        return 1;
    }
    double seconds = 0;
    for (const auto& m : made) seconds += m.seconds;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::printf("kipu_soundgen: %zu clips, %.1f s of sound, made in %.2f s\n", made.size(), seconds, wall);
    return 0;
}
