#include "app/Run.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>

#include "app/BotPlayer.h"
#include "app/BotView.h"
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
#include "progress/SGamePackageSaveNew.h"
#include "progress/SSaveLoad.h"
#include "scenes/PlaySceneStats.h"
#include "scenes/SceneRegistry.h"

namespace {

constexpr double kFramesPerSecond = 60;
constexpr float kHeadlessFrameTime = static_cast<float>(1 / kFramesPerSecond);
constexpr long kDefaultFrames = 600;
constexpr long kFramesPerMinute = 60 * 60;
// A bot ride without a limit ends when the aliens catch the cart, or after five minutes.
constexpr long kBotRideFrames = 5 * 60 * 60;

long frameLimit(const CommandLine& cl, const engine::ReplayInputSource* replay) {
    if (cl.frames) return *cl.frames;
    if (cl.seconds) return framesIn(*cl.seconds, kFramesPerSecond);
    if (replay && replay->recordedFrames()) return *replay->recordedFrames();
    return cl.autoplay ? kBotRideFrames : kDefaultFrames;
}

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
    std::fprintf(human, "kipu: headless ride: %ld frames, %.2f s simulated in %.3f s wall (%.1fx), seed %llu, input %s\n",
                 s.frames, s.simulatedSeconds, s.wallSeconds, s.ratio, static_cast<unsigned long long>(s.seed),
                 s.input.c_str());
    if (cl.summary == "-") {
        std::fputs(s.toJson().c_str(), stdout);
    } else if (!cl.summary.empty() && !writeText(cl.summary, s.toJson())) {
        std::fprintf(stderr, "kipu: cannot write the summary to %s\n", cl.summary.c_str());
        return 1;
    }
    return 0;
}

int reportWindowedRide(const CommandLine& cl, const WindowedRide& ride) {
    if (ride.exitCode != 0 && ride.exitCode != 1) {
        std::fprintf(stderr, "kipu: %s\n", ride.error.c_str());
        return ride.exitCode;
    }
    const Summary& s = ride.summary;
    const Summary::Drawing d = s.drawing.value_or(Summary::Drawing{});
    std::FILE* human = cl.summary == "-" ? stderr : stdout;
    std::fprintf(human,
                 "kipu: ride in a window: %ld frames drawn in %.3f s (%.1f a second), first frame %.0f ms after start, "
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

RideInput::RideInput() = default;
RideInput::RideInput(RideInput&&) noexcept = default;
RideInput::~RideInput() = default;

long framesIn(double seconds, double framesPerSecond) {
    // Out of range (or not a number at all) the conversion would be undefined: the parser
    // refuses such limits, and a limit built some other way is held to the same bounds.
    if (!(seconds >= 0)) return 0;
    return static_cast<long>(std::min(seconds, CommandLine::kMaxSeconds) * framesPerSecond + 0.5);
}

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
    if (cl.dev) applyDevSetup();
    std::optional<RideInput> input = makeRideInput(cl, error);
    if (input) engine::InputSystem::of(world).setSource(std::move(input->source));
    return input;
}

std::optional<BotPlayer> rideBot(const CommandLine& cl, engine::World& world) {
    if (!cl.autoplay || !cl.replay.empty()) return std::nullopt;
    auto& device = world.service<engine::Device>();
    return BotPlayer(cl.seed, engine::Vector2(static_cast<float>(device.screenWidth()),
                                              static_cast<float>(device.screenHeight())));
}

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
    if (!cl.lang.empty() && !world.service<engine::Device>().setLanguageOverride(cl.lang)) {
        std::fprintf(stderr, "kipu: unknown language '%s' (es en pt ru tk fr de it ja ko zh)\n", cl.lang.c_str());
        return false;
    }
    return true;
}

void applyDevSetup() {
    SGamePackageSaveNew* save = SGamePackageSaveNew::GetInstance();
    save->runningTuli = true;
    save->runningWado = true;
    save->keys = 100;
    save->player_nuts = 100000;
    save->magnetLevel = 4;
    save->turboLevel = 4;
    save->bulletTimeLevel = 4;
    for (int i = 0; i < static_cast<int>(save->piecesOfCar.size()); ++i) save->addNewCarBought(i);
    SSaveLoad::save();
}

HeadlessRide runHeadlessRide(const CommandLine& cl, const std::string& startScene) {
    HeadlessRide ride;
    engine::World world;
    if (!configureWorld(world, cl)) {
        ride.exitCode = 2;
        ride.error = "cannot set up the world";
        return ride;
    }
    std::optional<RideInput> input = prepareRide(world, cl, engine::AudioSystem::silentDevice(world), ride.error);
    if (!input) {
        ride.exitCode = 2;
        return ride;
    }
    engine::QueueInputSource* queue = input->queue;
    engine::RecordingInputSource* recorder = input->recorder;
    const long frames = frameLimit(cl, input->replay);
    std::optional<BotPlayer> bot = rideBot(cl, world);

    registerGameScenes(world);
    world.loadScene(startScene.empty() ? headlessStartScene() : startScene);

    auto begin = std::chrono::steady_clock::now();
    long played = 0;
    while (played < frames) {
        if (bot && queue) bot->step(BotView::observe(world), *queue);
        world.frame(kHeadlessFrameTime);
        ++played;
        if (played % kFramesPerMinute == 0) ride.summary.sample(world, static_cast<int>(played / kFramesPerMinute));
        // The run is over when the aliens have the cart; a soak ride starts the next one.
        if (PlaySceneStats* stats = PlaySceneStats::instance(); stats && stats->aliensCaught()) {
            if (!cl.keepRiding) break;
            world.loadScene(startScene.empty() ? headlessStartScene() : startScene);
            ++ride.summary.rides;
        }
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (recorder) recorder->finish();

    Summary& s = ride.summary;
    s.seed = cl.seed;
    s.input = bot ? "bot" : !cl.replay.empty() ? "replay" : "none";
    s.frames = played;
    s.simulatedSeconds = static_cast<double>(played) / kFramesPerSecond;
    s.wallSeconds = wall;
    s.ratio = wall > 0 ? s.simulatedSeconds / wall : 0;
    s.observe(world);
    return ride;
}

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
        options.offscreen = !display && !driverAsked;
        options.processStart = started;
        engine::log::setQuiet(true);
        WindowedRide ride = runWindowedRide(cl, options);
        if (ride.windowMade) return reportWindowedRide(cl, ride);
        // The window's own reason may already begin with "no window: ".
        std::string why = ride.error;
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
    demo.autoplay = demo.replay.empty();
    demo.screenshot.clear();
    if (demo.summary.empty()) demo.summary.push_back('-');  // standard output
    return runHeadless(demo);
}
