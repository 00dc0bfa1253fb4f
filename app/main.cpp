/*
 * Reads the command line and ends in a usage error (status 2 on stderr), help or version text
 * (status 0), or a game run whose result becomes the exit status.
 */
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Run.h"

int main(int argc, char** argv) {
    // Taken before parsing, so the time given to runGame covers it.
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine cl = CommandLine::parse(args);
    if (!cl.error.empty()) {
        std::fprintf(stderr, "kipu: %s\ntry 'kipu --help'\n", cl.error.c_str());
        return 2;
    }
    if (cl.help) {
        std::fputs(CommandLine::helpText().c_str(), stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("kipu %s\n", KIPU_VERSION);
        return 0;
    }
    return runGame(cl, started);
}
