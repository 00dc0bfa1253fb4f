/*
 * Starts the game as a save command, a headless run or a ride in a window, with a headless demo as
 * the fallback when no window can be made. runGame picks the form and returns the exit code, while
 * runApp and runWindowedRide play the ride itself. The set-up functions have a fixed order:
 * configureWorld names the data folder, then prepareRide loads the save and connects the input.
 * When the JSON summary goes to standard output, the readable lines move to the error stream.
 */
#include "app/Run.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>

#include "app/AppLoop.h"
#include "app/SaveCommand.h"
#include "app/WindowedRide.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/input/InputSystem.h"
#include "engine/input/QueueInputSource.h"
#include "engine/input/RecordingInputSource.h"
#include "engine/input/ReplayInputSource.h"
#include "engine/platform/Device.h"
#include "engine/platform/Storage.h"
#include "engine/scene/World.h"
#include "progress/ChestData.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/SSaveLoad.h"
#include "scenes/PlaySceneStats.h"
#include "scenes/SceneRegistry.h"

namespace {

// An empty variable counts as unset. No display is contacted, so true does not promise a window,
// and runGame still handles that failure.
bool displayAvailable() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

bool writeText(const std::string& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing brings a late write error to light before the result is taken. A file that could
    // not be opened fails here too.
    return static_cast<bool>(out.flush());
}

int runHeadless(const CommandLine& cl) {
    // The ride's own chatter (every nut, every combo) would drown what the run prints.
    engine::log::setQuiet(true);
    HeadlessRide ride = runHeadlessRide(cl);
    if (ride.exitCode != 0) {
        std::fprintf(stderr, "kipu: %s\n", ride.error.c_str());
        return ride.exitCode;
    }
    const Summary& s = ride.summary;
    // With the summary on standard output the human line goes to the error stream, so that
    // the output stays one JSON document.
    std::FILE* human = cl.summary == "-" ? stderr : stdout;
    std::fprintf(human, "kipu: headless run: %ld frames, %.2f s simulated in %.3f s wall (%.1fx), seed %llu, input %s, %d ride%s\n",
                 s.frames, s.simulatedSeconds, s.wallSeconds, s.ratio, static_cast<unsigned long long>(s.seed),
                 s.input.c_str(), s.rides, s.rides == 1 ? "" : "s");
    if (cl.summary == "-") {
        std::fputs(s.toJson().c_str(), stdout);
    } else if (!cl.summary.empty() && !writeText(cl.summary, s.toJson())) {
        std::fprintf(stderr, "kipu: cannot write the summary to %s\n", cl.summary.c_str());
        return 1;
    }
    return 0;
}

int reportWindowedRide(const CommandLine& cl, const WindowedRide& ride) {
    // Exit code 1 still comes with results, so that ride is reported in full and its error is
    // added after them. Other failures end with the message alone.
    if (ride.exitCode != 0 && ride.exitCode != 1) {
        std::fprintf(stderr, "kipu: %s\n", ride.error.c_str());
        return ride.exitCode;
    }
    const Summary& s = ride.summary;
    const Summary::Drawing d = s.drawing.value_or(Summary::Drawing{});
    std::FILE* human = cl.summary == "-" ? stderr : stdout;
    std::fprintf(human,
                 "kipu: run in a window: %ld frames drawn in %.3f s (%.1f a second), first frame %.0f ms after start, "
                 "%.2f ms a frame (%.2f ms CPU), seed %llu, input %s\n",
                 d.framesDrawn, s.wallSeconds, d.framesPerWallSecond, d.firstFrameMs, d.frameMsMean, d.frameCpuMsMean,
                 static_cast<unsigned long long>(s.seed), s.input.c_str());
    int code = ride.exitCode;
    if (code != 0) std::fprintf(stderr, "kipu: %s\n", ride.error.c_str());
    if (cl.summary == "-") {
        std::fputs(s.toJson().c_str(), stdout);
    } else if (!cl.summary.empty() && !writeText(cl.summary, s.toJson())) {
        std::fprintf(stderr, "kipu: cannot write the summary to %s\n", cl.summary.c_str());
        code = 1;
    }
    return code;
}

}  // namespace

// These are defined here because the header only forward-declares engine::InputSource, and
// destroying the unique_ptr needs the full type.
RideInput::RideInput() = default;
RideInput::RideInput(RideInput&&) noexcept = default;
RideInput::~RideInput() = default;

long framesIn(double seconds, double framesPerSecond) {
    // Out of range (or not a number at all) the conversion would be undefined: the parser
    // refuses such limits, and a limit built some other way is held to the same bounds.
    if (!(seconds >= 0)) return 0;
    // Adding 0.5 before the cut rounds to the nearest frame: 0.33 s at 60 a second is 19.8, then
    // 20.3, so 20 frames.
    return static_cast<long>(std::min(seconds, CommandLine::kMaxSeconds) * framesPerSecond + 0.5);
}

// Builds the source from the inside out: a replay or a queue first, then the recorder around it
// when asked, so a replay can itself be recorded. On success exactly one of `queue` and `replay`
// is set. The plain pointers are taken before ownership moves on, since the move empties the local
// owner.
std::optional<RideInput> makeRideInput(const CommandLine& cl, std::string& error) {
    RideInput in;
    if (!cl.replay.empty()) {
        std::string why;
        auto replay = engine::ReplayInputSource::open(cl.replay, &why);
        if (!replay) {
            error = why.empty() ? "cannot replay " + cl.replay : why;
            return std::nullopt;
        }
        // The same events only make the same ride from the same seed.
        if (replay->seed() != cl.seed) {
            // Without --seed the parser has drawn a seed from the clock, so a replay needs its
            // seed spelled out; the message gives it.
            error = fmt::format("{} was recorded with seed {}, not {}; replay it with --seed {}", cl.replay,
                                replay->seed(), cl.seed, replay->seed());
            return std::nullopt;
        }
        in.replay = replay.get();
        in.source = std::move(replay);
    } else {
        auto queue = std::make_unique<engine::QueueInputSource>();
        in.queue = queue.get();
        in.source = std::move(queue);
    }
    if (!cl.record.empty()) {
        auto recorder = std::make_unique<engine::RecordingInputSource>(std::move(in.source), cl.seed);
        if (!recorder->writeTo(cl.record)) {
            error = "cannot write the recording to " + cl.record;
            return std::nullopt;
        }
        in.recorder = recorder.get();
        in.source = std::move(recorder);
    }
    return in;
}

std::optional<RideInput> prepareRide(engine::World& world, const CommandLine& cl,
                                     std::shared_ptr<engine::AudioDevice> sound, std::string& error) {
    engine::AudioSystem::install(world, std::move(sound));
    SSaveLoad::load();
    // Loading comes first because applyDevSetup edits the current record and writes it back to the
    // data folder.
    if (cl.dev) applyDevSetup();
    std::optional<RideInput> input = makeRideInput(cl, error);
    // The world takes over the source here, so the returned pointers are good only while the world
    // keeps it.
    if (input) engine::InputSystem::of(world).setSource(std::move(input->source));
    return input;
}

// Has to run before prepareRide, since the save is loaded from the folder set here. A missing
// content folder ends the start, but an unknown language does not: the result is still true.
bool configureWorld(engine::World& world, const CommandLine& cl) {
    world.setSeed(cl.seed);
    world.storage().setFolder(engine::Storage::defaultFolder(cl.dataDir));
    auto root = engine::Resources::findContentRoot(engine::executableDir(), cl.contentDir);
    if (!root) {
        std::fprintf(stderr, "kipu: no content folder found%s%s\n", cl.contentDir.empty() ? "" : " at ",
                     cl.contentDir.c_str());
        return false;
    }
    world.resources().setRoot(*root);
    auto& device = world.service<engine::Device>();
    if (!cl.lang.empty() && !device.setLanguageOverride(cl.lang)) {
        // A wrong code is no reason not to play: in English, and the codes that exist.
        std::fprintf(stderr, "kipu: there is no language '%s'; the languages are es en pt ru tk fr de it ja ko zh; playing in English\n",
                     cl.lang.c_str());
        device.setLanguageOverride("en");
    }
    return true;
}

// Overwrites the player's keys, nuts and levels rather than adding to them, and the change
// outlasts the run because it is saved.
void applyDevSetup() {
    SGamePackageSaveNew* save = SGamePackageSaveNew::GetInstance();
    save->runningTuli = true;
    save->runningWado = true;
    save->keys = 100;
    save->player_nuts = 100000;
    save->magnetLevel = 4;
    save->turboLevel = 4;
    save->bulletTimeLevel = 4;
    // Buys a cart for each slot of piecesOfCar. The piece counts are then set for the slots that
    // both lists have, and are left alone without chest data.
    for (int i = 0; i < static_cast<int>(save->piecesOfCar.size()); ++i) save->addNewCarBought(i);
    // Every cart with all its pieces, so that the garage lets each one be chosen.
    if (const ChestData* chests = ChestData::Load())
        for (std::size_t k = 0; k < chests->items.size() && k < save->piecesOfCar.size(); ++k)
            save->piecesOfCar[k] = chests->items[k].amountToUnlock;
    SSaveLoad::save();
}

HeadlessRide runHeadlessRide(const CommandLine& cl, const std::string& startScene) {
    AppOptions options;
    options.startScene = startScene;
    AppRun run = runApp(cl, options);
    HeadlessRide ride;
    ride.exitCode = run.exitCode;
    ride.summary = std::move(run.summary);
    ride.error = std::move(run.error);
    return ride;
}

// A command word wins over the options, --headless included. After that come --headless, a window,
// and last the demo ride.
int runGame(const CommandLine& cl, std::chrono::steady_clock::time_point started) {
    if (!cl.command.empty()) {
        if (cl.command[0] == "save") return runSaveCommand(cl);
        std::fprintf(stderr, "kipu: unknown command '%s'\ntry 'kipu --help'\n", cl.command[0].c_str());
        return 2;
    }
    if (cl.headless) return runHeadless(cl);
    // Pictures need no display: SDL's offscreen driver draws them when there is none, or
    // whenever SDL_VIDEODRIVER asks for it.
    const bool display = displayAvailable();
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool driverAsked = driver && *driver;
    if (display || driverAsked || !cl.screenshot.empty()) {
        WindowedRideOptions options;
        // With no display and no chosen driver, only a requested screenshot leads here, and it is
        // drawn offscreen. A driver named in the environment is left to SDL.
        options.offscreen = !display && !driverAsked;
        options.processStart = started;
        engine::log::setQuiet(true);
        WindowedRide ride = runWindowedRide(cl, options);
        // Once a window was made, its outcome is final, good or bad; only a window that never came
        // up goes on to the fallback.
        if (ride.windowMade) return reportWindowedRide(cl, ride);
        // The window's own reason may already begin with "no window: ".
        std::string why = ride.error;
        // 11 is the length of that prefix. The messages below say "no window" themselves and put
        // the reason in brackets, so the final full stops go too.
        if (why.rfind("no window: ", 0) == 0) why.erase(0, 11);
        while (!why.empty() && why.back() == '.') why.pop_back();
        if (!cl.screenshot.empty()) {
            // A picture was asked for: a ride without one is no substitute.
            std::fprintf(stderr, "kipu: no window (%s): the screenshot %s cannot be drawn\n", why.c_str(),
                         cl.screenshot.c_str());
            return 1;
        }
        std::fprintf(stderr, "kipu: no window (%s); a headless ride played by the bot\n", why.c_str());
    } else {
        std::fprintf(stderr, "kipu: no display (DISPLAY and WAYLAND_DISPLAY are unset); a headless ride played by the bot\n");
    }
    // Nowhere to show a window: a demo ride played by the bot, summed up on the terminal.
    CommandLine demo = cl;
    demo.headless = true;
    // A replay brings its own input, so the bot plays only without one.
    demo.autoplay = demo.replay.empty();
    demo.screenshot.clear();
    // A summary file named by the user is kept; otherwise the JSON goes to standard output.
    if (demo.summary.empty()) demo.summary.push_back('-');  // standard output
    return runHeadless(demo);
}
