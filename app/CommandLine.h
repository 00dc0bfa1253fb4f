#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The parsed command line of `kipu`. Parsing never exits the process; the caller decides
// what to do with an error or a request for help.
struct CommandLine {
    // The longest ride `--seconds` takes (about 31 years): its frame count fits every counter.
    static constexpr double kMaxSeconds = 1e9;

    bool help = false;
    bool version = false;
    bool headless = false;
    bool autoplay = false;
    bool dev = false;
    bool fullscreen = false;
    bool keepRiding = false;  // headless: a new ride after each catch, until the limit
    bool noVideo = false;     // no rewarded videos on offer
    bool profile = false;     // the profiler's overlay and log from the start
    std::uint64_t seed = 0;   // --seed, else drawn from the clock
    bool seedGiven = false;
    std::optional<long> frames;
    std::optional<double> seconds;
    std::string summary;      // file, or "-" for standard output
    std::string record;
    std::string replay;
    std::string screenshot;
    std::string dataDir;
    std::string contentDir;
    std::string lang;
    std::string scene;     // the scene to start in (one of gameSceneNames()); empty: the default
    std::string uiScript;  // a file of scripted UI input, or the script itself
    int windowWidth = 1280;
    int windowHeight = 720;
    std::vector<std::string> command;  // e.g. {"save", "show"}

    std::string error;  // non-empty when the command line could not be understood

    static CommandLine parse(const std::vector<std::string>& args);
    // A seed for a launch without --seed: the clock's microseconds, at most nine digits.
    static std::uint64_t seedFromClock();
    static std::string helpText();
};
