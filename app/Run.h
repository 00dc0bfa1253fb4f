#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "app/Summary.h"

namespace engine {
class World;
class InputSource;
class QueueInputSource;
class ReplayInputSource;
class RecordingInputSource;
class AudioDevice;
}  // namespace engine

// The frames of a ride limited to `seconds`, rounded; a limit out of range (negative, not a
// number, beyond CommandLine::kMaxSeconds) is held to the nearest bound.
long framesIn(double seconds, double framesPerSecond);

// Points the world at the data folder, content and seed the command line names. False (after
// a message) when the content folder cannot be found.
bool configureWorld(engine::World& world, const CommandLine& cl);

// The input of a ride: a replay, or a queue that the window, the bot (or nobody) fills;
// recorded on the way in when asked.
struct RideInput {
    RideInput();
    RideInput(RideInput&&) noexcept;
    ~RideInput();
    std::unique_ptr<engine::InputSource> source;
    engine::QueueInputSource* queue = nullptr;
    engine::ReplayInputSource* replay = nullptr;
    engine::RecordingInputSource* recorder = nullptr;
};
// Nothing (with `error` set) when a replay or recording file cannot be used.
std::optional<RideInput> makeRideInput(const CommandLine& cl, std::string& error);

// Readies a configured world for a ride: the sound device (null: silence), the save record
// (with the development set-up when asked) and the input, which becomes the world's input
// source (the pointers in what is returned stay valid; its source is then empty). Nothing,
// with `error` set, when the input cannot be made.
std::optional<RideInput> prepareRide(engine::World& world, const CommandLine& cl,
                                     std::shared_ptr<engine::AudioDevice> sound, std::string& error);

// What the development machine sets up before a run: both riders bought, 100 keys, 100000
// nuts, the magnet and the turbo at level 4 and every cart with all its pieces; then the save.
void applyDevSetup();

// The result of a headless ride: the exit code, the summary and, on failure, why.
struct HeadlessRide {
    int exitCode = 0;
    Summary summary;
    std::string error;
};

// Plays a headless run as the command line asks (the bot, a replay or no input; the frame
// limit; the recording), without printing anything: the application loop without a window
// (see AppLoop.h). A ride alone stops at the frame limit or when the aliens catch the cart.
// `startScene` overrides the start scene.
HeadlessRide runHeadlessRide(const CommandLine& cl, const std::string& startScene = {});

// Starts the game as the command line asks; returns the process exit code. `started` is when
// the process began (start-up timings are measured from it).
int runGame(const CommandLine& cl,
            std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now());
