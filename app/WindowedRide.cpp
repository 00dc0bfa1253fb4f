#include "app/WindowedRide.h"

#include <algorithm>
#include <ctime>
#include <future>
#include <optional>
#include <thread>

#include "app/BotPlayer.h"
#include "app/BotView.h"
#include "app/RideOverlay.h"
#include "app/Run.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backend/openal/OpenALAudioDevice.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlInputBridge.h"
#include "engine/core/Log.h"
#include "engine/input/QueueInputSource.h"
#include "engine/input/RecordingInputSource.h"
#include "engine/input/ReplayInputSource.h"
#include "engine/platform/Device.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "scenes/PlaySceneStats.h"
#include "scenes/SceneRegistry.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFixedFrameSeconds = 1.0 / 60;
// A frame that took longer (a stall, a dragged window) counts as this much game time.
constexpr double kLongestFrameSeconds = 0.1;
// After a catch in an endless ride the scene waits this long, then a new ride starts.
constexpr double kRestartAfterCatchSeconds = 3;

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

bool caught() {
    PlaySceneStats* stats = PlaySceneStats::instance();
    return stats && stats->aliensCaught();
}

// The overlay lives outside the scene, so that a new ride keeps it.
void addOverlay(engine::World& world) {
    auto& go = world.createObject("RideOverlay");
    world.dontDestroyOnLoad(go);
    go.addComponent<RideOverlay>();
}

}  // namespace

WindowedRide runWindowedRide(const CommandLine& cl, const WindowedRideOptions& options) {
    WindowedRide ride;
    engine::World world;
    if (!configureWorld(world, cl)) {
        ride.exitCode = 2;
        ride.error = "cannot set up the world";
        return ride;
    }

    engine::sdl::WindowOptions wo;
    wo.width = cl.windowWidth;
    wo.height = cl.windowHeight;
    wo.fullscreen = cl.fullscreen;
    wo.offscreen = options.offscreen;
    std::string why, setupError;
    // The ride (sound, save, input) and its first scene, set up without the window.
    auto setUp = [&]() -> std::optional<RideInput> {
        std::shared_ptr<engine::AudioDevice> sound;
        if (options.sound) sound = engine::OpenALAudioDevice::openPlayback();
        if (!sound) sound = engine::AudioSystem::silentDevice(world);  // no sound card: silence
        std::optional<RideInput> in = prepareRide(world, cl, std::move(sound), setupError);
        if (!in) return in;
        registerGameScenes(world);
        addOverlay(world);
        world.loadScene(headlessStartScene());
        return in;
    };
    std::optional<engine::sdl::SdlBackend> backend;
    std::optional<RideInput> input;
    if (wo.fullscreen) {
        // Its size is known only once it is open, and the scene is laid out for it.
        if (auto parts = engine::sdl::openSdlBackend(world, wo, why)) {
            backend = engine::sdl::installSdlBackend(world, std::move(*parts));
            if (auto in = setUp()) input.emplace(std::move(*in));
        }
    } else {
        // Opening the window and its GL context and setting up the scene each take tens of
        // milliseconds and need nothing of each other: the scene is built on a thread of its
        // own meanwhile, for the size asked (the event pump sets the drawable's own size once
        // installed). Nothing here touches the world until that thread is done.
        world.service<engine::Device>().setScreenSize(wo.width, wo.height);
        std::future<std::optional<RideInput>> setup = std::async(std::launch::async, setUp);
        std::optional<engine::sdl::SdlBackendParts> parts = engine::sdl::openSdlBackend(world, wo, why);
        if (auto in = setup.get()) input.emplace(std::move(*in));
        if (parts) backend = engine::sdl::installSdlBackend(world, std::move(*parts));
    }
    if (!backend) {
        ride.error = why;
        return ride;
    }
    ride.windowMade = true;
    // A window nobody sees runs on game time alone; one a person watches runs on the clock.
    const bool realTime = !options.offscreen && backend->window->driver() != "offscreen";
    if (!input) {
        ride.exitCode = 2;
        ride.error = setupError;
        return ride;
    }
    engine::QueueInputSource* queue = input->queue;
    engine::RecordingInputSource* recorder = input->recorder;
    // A replay plays alone; otherwise the person at the window plays, beside the bot if asked.
    if (queue) world.addSystem(std::make_unique<engine::sdl::SdlInputBridge>(*backend->events, *queue));

    std::optional<BotPlayer> bot = rideBot(cl, world);

    // The limits (none when negative): frames, or seconds of real time (of game time when
    // the frames are not real-time). Plain values: GCC 12 misjudges optionals in this loop.
    long frameLimit = cl.frames ? *cl.frames : -1;
    double secondsLimit = -1;
    if (cl.seconds && realTime) secondsLimit = *cl.seconds;
    else if (cl.seconds && !cl.frames) frameLimit = framesIn(*cl.seconds, 1 / kFixedFrameSeconds);
    const bool endless = frameLimit < 0 && secondsLimit < 0 && realTime;

    const Clock::time_point begin = Clock::now();
    Clock::time_point last = begin, nextFrame = begin, firstFrameEnd = begin, restartAt = begin;
    bool drawnOnce = false, restarting = false;
    double sumFrameMs = 0, sumCpuMs = 0;
    long played = 0, timed = 0;
    bool screenshotAsked = false;

    while (true) {
        if (frameLimit >= 0 && played >= frameLimit) break;
        if (backend->events->quitRequested()) break;
        if (options.onLoop) options.onLoop(played, backend->events->paused());
        if (backend->events->paused()) {
            // The window is away (focus lost, minimised): the ride waits for it, so that the
            // aliens do not catch a cart nobody watches. Only the window's events are read.
            backend->events->beforeFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            last = nextFrame = Clock::now();
            continue;
        }
        Clock::time_point now = Clock::now();
        double dt = realTime ? std::clamp(std::chrono::duration<double>(now - last).count(), 0.0, kLongestFrameSeconds)
                             : kFixedFrameSeconds;
        last = now;
        const double elapsed = world.timeState().unscaledTime;
        if (secondsLimit >= 0 && elapsed >= secondsLimit) break;
        // The frame known to be the last one is the one pictured.
        bool lastPlanned = (frameLimit >= 0 && played + 1 >= frameLimit) ||
                           (secondsLimit >= 0 && elapsed + dt >= secondsLimit);
        if (lastPlanned && !cl.screenshot.empty() && !screenshotAsked) {
            backend->renderer->capture(cl.screenshot);
            screenshotAsked = true;
        }

        if (bot && queue) bot->step(BotView::observe(world), *queue);
        Clock::time_point frameStart = Clock::now();
        double cpuStart = processCpuMs();
        world.frame(static_cast<float>(dt));
        Clock::time_point frameEnd = Clock::now();
        ++played;
        if (!drawnOnce) {
            drawnOnce = true;
            firstFrameEnd = frameEnd;  // the first frame also loads what the scene first shows
        } else {
            sumFrameMs += msBetween(frameStart, frameEnd);
            sumCpuMs += processCpuMs() - cpuStart;
            ++timed;
        }

        if (caught()) {
            if (!endless) break;
            if (!restarting) {
                restarting = true;
                restartAt = frameEnd + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(kRestartAfterCatchSeconds));
            }
        }
        if (restarting && frameEnd >= restartAt) {
            engine::log::info("the aliens caught the cart: a new ride");
            restarting = false;
            world.loadScene(headlessStartScene());
            bot = rideBot(cl, world);
        }

        if (realTime) {
            // Vertical sync is off: the game keeps to its own frame rate.
            int fps = std::max(1, engine::Time::targetFrameRate());
            nextFrame += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            Clock::time_point after = Clock::now();
            if (nextFrame < after) nextFrame = after;  // behind: no catching up in a burst
            else std::this_thread::sleep_until(nextFrame);
        }
    }
    const Clock::time_point end = Clock::now();
    const double wall = std::chrono::duration<double>(end - begin).count();
    if (recorder) recorder->finish();

    Summary& s = ride.summary;
    s.seed = cl.seed;
    s.input = bot ? "bot" : !cl.replay.empty() ? "replay" : "window";
    s.frames = played;
    s.simulatedSeconds = world.timeState().unscaledTime;
    s.wallSeconds = wall;
    s.ratio = wall > 0 ? s.simulatedSeconds / wall : 0;
    s.observe(world);
    Summary::Drawing d;
    d.framesDrawn = backend->renderer->stats().frames;
    d.framesPerWallSecond = wall > 0 ? static_cast<double>(d.framesDrawn) / wall : 0;
    d.firstFrameMs = drawnOnce ? msBetween(options.processStart, firstFrameEnd) : 0;
    d.frameMsMean = timed ? sumFrameMs / static_cast<double>(timed) : 0;
    d.frameCpuMsMean = timed ? sumCpuMs / static_cast<double>(timed) : 0;
    d.pauses = backend->events->pauses();
    d.fullscreenToggles = backend->events->fullscreenToggles();
    s.drawing = d;

    if (!cl.screenshot.empty()) {
        // The ride ended on a frame nobody knew would be the last: draw it once more, unchanged.
        if (!screenshotAsked) {
            backend->renderer->capture(cl.screenshot);
            world.frame(0);
        }
        ride.screenshotWritten = backend->renderer->capturesWritten() > 0;
        if (!ride.screenshotWritten) {
            ride.exitCode = 1;
            ride.error = "the screenshot was not written to " + cl.screenshot;
        }
    }
    return ride;
}
