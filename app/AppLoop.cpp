#include "app/AppLoop.h"

#include <algorithm>
#include <ctime>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "app/RideOverlay.h"
#include "app/Run.h"
#include "app/ScreenBot.h"
#include "app/UiInputRouter.h"
#include "app/UiScript.h"
#include "app/WindowIcon.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backend/headless/NullRenderer.h"
#include "engine/backend/openal/OpenALAudioDevice.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlInputBridge.h"
#include "engine/core/Log.h"
#include "engine/input/QueueInputSource.h"
#include "engine/input/RecordingInputSource.h"
#include "engine/input/ReplayInputSource.h"
#include "engine/platform/Device.h"
#include "engine/platform/WallClock.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "ride/UIGameAnimatorCtr.h"
#include "scenes/PlaySceneStats.h"
#include "scenes/SceneRegistry.h"
#include "services/LocalAdSdk.h"
#include "services/SProfilerManager.h"
#include "services/Take_Screenshot.h"
#include "services/PreIntro.h"
#include "services/SScenesManager.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFixedFrameSeconds = 1.0 / 60;
// A frame that took longer (a stall, a dragged window) counts as this much game time.
constexpr double kLongestFrameSeconds = 0.1;
// While the window is away the game draws its pause screen at a few frames a second.
constexpr int kAwayFrameMs = 100;
constexpr long kFramesPerMinute = 60 * 60;
// Without a limit: a run with the bot lasts five minutes at most, one without input 600 frames.
constexpr long kBotFrames = 5 * 60 * 60;
constexpr long kIdleFrames = 600;
constexpr const char* kRideScene = "PlayScene";

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The stack as a player who reached `scene` from the launch has it, so that going back from
// a run started anywhere leads where it would have led.
void arrangeStack(const std::string& scene) {
    SScenesManager* scenes = SScenesManager::GetInstance();
    if (scene == kLaunchSceneName) return;
    std::vector<std::string> stack = {SScenesManager::kBottomMarker, std::string(kLaunchSceneName), "Intro"};
    if (scene == kRideScene) {
        stack.emplace_back("Loading");
        stack.emplace_back(kRideScene);
    } else if (scene != "Intro") {
        stack.push_back(scene);
    }
    scenes->m_ListScene = stack;
    scenes->m_Count = static_cast<int>(stack.size()) - 1;
}

// Sets up what every first scene expects and shows it. The launch scene makes the services
// itself; any other first scene gets them made here the same way.
void enterFirstScene(engine::World& world, const std::string& scene) {
    registerGameScenes(world);
    if (scene != kLaunchSceneName) PreIntro::startServices();
    arrangeStack(scene);
    world.loadScene(scene);
}

// The overlay lives outside the scenes, so that every ride keeps it.
void addOverlay(engine::World& world) {
    auto& go = world.createObject("RideOverlay");
    world.dontDestroyOnLoad(go);
    go.addComponent<RideOverlay>();
}

bool caught() {
    PlaySceneStats* stats = PlaySceneStats::instance();
    return stats && stats->aliensCaught();
}

}  // namespace

std::string startSceneFor(const CommandLine& cl, bool window) {
    if (!cl.scene.empty()) return cl.scene;
    return window ? windowStartScene() : headlessStartScene();
}

AppRun runApp(const CommandLine& cl, const AppOptions& options) {
    AppRun run;
    engine::World world;
    if (!configureWorld(world, cl)) {
        run.exitCode = 2;
        run.error = "cannot set up the world";
        return run;
    }
    const std::string start = options.startScene.empty() ? startSceneFor(cl, options.window) : options.startScene;

    std::optional<UiScript> script;
    if (!cl.uiScript.empty()) {
        script = UiScript::load(cl.uiScript, run.error);
        if (!script) {
            run.exitCode = 2;
            return run;
        }
    }

    // Every scene entered, as it is entered (the first one too).
    Summary& s = run.summary;
    std::optional<ScreenBot> bot;
    int rides = 0;
    bool catchSeen = false;
    std::optional<Summary> lastRide;
    world.sceneLoaded.add([&](const std::string& name) {
        s.scenes.push_back(name);
        if (bot) bot->entered(name);
        if (name == kRideScene) ++rides;
        catchSeen = false;
    });

    // --- the back ends and the first scene ---------------------------------------------
    std::optional<engine::sdl::SdlBackend> sdl;
    std::optional<RideInput> input;
    std::string setupError;
    const bool rideAlone = start == kRideScene;
    // What a run adds to the world once its input is set up (and its window's event pump, when
    // it has one), then its first scene.
    bool entered = false;
    auto enterGame = [&](engine::sdl::SdlEventPump* events) {
        if (events) {
            // The development overlay (distance, nuts, the aliens' distance) over the display.
            if (cl.dev) addOverlay(world);
            // A replay plays alone; otherwise the person at the window plays, beside the bot if asked.
            if (input->queue) world.addSystem(std::make_unique<engine::sdl::SdlInputBridge>(*events, *input->queue));
        }
        world.addSystem(std::make_unique<UiInputRouter>());
        if (cl.autoplay && cl.replay.empty()) {
            auto& device = world.service<engine::Device>();
            // Through the screens, and in a soak of whole rides (--keep-riding), the bot lets the
            // aliens have the cart after a while, so that every ride reaches its end.
            bot.emplace(cl.seed,
                        engine::Vector2(static_cast<float>(device.screenWidth()), static_cast<float>(device.screenHeight())),
                        !rideAlone || cl.keepRiding);
        }
        if (cl.noVideo) LocalAdSdk::of().setVideosEnabled(false);
        enterFirstScene(world, start);
    };
    if (!options.window) {
        if (auto in = prepareRide(world, cl, engine::AudioSystem::silentDevice(world), setupError)) input.emplace(std::move(*in));
        if (!input) {
            run.exitCode = 2;
            run.error = setupError;
            return run;
        }
        world.addSystem(std::make_unique<engine::NullRenderer>(world));
    } else {
        engine::sdl::WindowOptions wo;
        wo.title = "Kipu";
        wo.icon = gameWindowIcon(world);
        wo.width = cl.windowWidth;
        wo.height = cl.windowHeight;
        wo.fullscreen = cl.fullscreen;
        wo.offscreen = options.offscreen;
        std::string why;
        // The sound library's environment is set here, before the set-up thread opens the sound
        // while the window library reads the environment on this one.
        if (options.sound) engine::OpenALAudioDevice::prepareEnvironment();
        // Sound, save and input, set up without the window.
        auto setUp = [&]() -> std::optional<RideInput> {
            std::shared_ptr<engine::AudioDevice> sound;
            if (options.sound) sound = engine::OpenALAudioDevice::openPlayback();
            if (!sound) sound = engine::AudioSystem::silentDevice(world);  // no sound card: silence
            return prepareRide(world, cl, std::move(sound), setupError);
        };
        if (wo.fullscreen) {
            // Its size is known only once it is open, and the scene is laid out for it.
            if (auto parts = engine::sdl::openSdlBackend(world, wo, why)) {
                sdl = engine::sdl::installSdlBackend(world, std::move(*parts));
                if (auto in = setUp()) input.emplace(std::move(*in));
            }
        } else {
            // Opening the window (its GL context, its shaders) takes tens of milliseconds and
            // needs nothing of the world: meanwhile a thread of its own sets the world up, for
            // the size asked (the event pump sets the drawable's own size once it has the
            // window), builds the first scene and decodes what that scene shows. The pump and
            // the renderer are made beforehand and take their usual place among the world's
            // systems there. Nothing here touches the world until that thread is done.
            world.service<engine::Device>().setScreenSize(wo.width, wo.height);
            engine::sdl::SdlSystems systems = engine::sdl::makeSdlSystems(world);
            engine::sdl::SdlBackend backend = systems.backend;
            engine::gl::GlRenderer::PreparedTextures prepared;
            std::future<void> setup = std::async(std::launch::async, [&] {
                std::optional<RideInput> in = setUp();
                engine::sdl::addSdlSystems(world, systems);
                if (!in) return;
                input.emplace(std::move(*in));
                enterGame(backend.events);
                entered = true;
                prepared = engine::gl::GlRenderer::prepareTextures(world);
            });
            std::shared_ptr<engine::sdl::SdlWindow> window = engine::sdl::openSdlWindow(*backend.renderer, wo, why);
            setup.get();
            if (window) {
                engine::sdl::attachSdlWindow(world, backend, std::move(window));
                sdl = backend;
                sdl->renderer->adoptTextures(std::move(prepared));
            }
        }
        if (!sdl) {
            run.error = why;
            return run;
        }
        run.windowMade = true;
        if (!input) {
            run.exitCode = 2;
            run.error = setupError;
            return run;
        }
    }
    if (!entered) enterGame(sdl ? sdl->events : nullptr);
    engine::QueueInputSource* queue = input->queue;
    engine::RecordingInputSource* recorder = input->recorder;
    SScenesManager* scenes = SScenesManager::GetInstance();
    if (cl.profile) SProfilerManager::GetInstance()->setEnable(true);
    if (cl.dev) Take_Screenshot::GetInstance()->controlable = true;

    // --- the clock and the limits ------------------------------------------------------
    // A window nobody sees runs on game time alone; one a person watches runs on the clock.
    const bool realTime = sdl && !options.offscreen && sdl->window->driver() != "offscreen";
    if (!realTime) {
        // Off the clock the chests wait on the game's own time: thirty simulated minutes are
        // thirty minutes of a chest's wait.
        const engine::DateTime startedAt = engine::DateTime::now();
        world.service<engine::WallClock>().follow(
            [&world, startedAt] { return startedAt.addSeconds(world.timeState().unscaledTime); });
    }
    // The limits (none when negative): frames, or seconds of real time (of game time when the
    // frames are not real-time). Plain values: GCC 12 misjudges optionals in this loop.
    long frameLimit = cl.frames ? *cl.frames : -1;
    double secondsLimit = -1;
    if (cl.seconds && realTime) secondsLimit = *cl.seconds;
    else if (cl.seconds && !cl.frames) frameLimit = framesIn(*cl.seconds, 1 / kFixedFrameSeconds);
    if (!realTime && frameLimit < 0) {
        if (input->replay && input->replay->recordedFrames()) frameLimit = *input->replay->recordedFrames();
        else frameLimit = bot ? kBotFrames : kIdleFrames;
    }
    const bool endless = frameLimit < 0 && secondsLimit < 0;
    // A ride on its own with a limit ends at the catch (or starts the next with --keep-riding);
    // everything else goes back to the menu after it.
    const bool catchEndsRun = rideAlone && !endless;

    const Clock::time_point begin = Clock::now();
    Clock::time_point last = begin, nextFrame = begin, firstFrameEnd = begin;
    bool drawnOnce = false, screenshotAsked = false;
    double sumFrameMs = 0, sumCpuMs = 0;
    long played = 0, timed = 0;

    while (true) {
        if (frameLimit >= 0 && played >= frameLimit) break;
        if (sdl && sdl->events->quitRequested()) break;
        if (scenes->quitRequested()) break;
        if (options.onLoop) options.onLoop(played, sdl && sdl->events->paused());
        // The window is away (focus lost, minimised): the game has opened its pause screen (a
        // ride freezes there until the player resumes it), so frames go on, only slower.
        const bool away = sdl && sdl->events->paused();
        Clock::time_point now = Clock::now();
        double dt = realTime ? std::clamp(std::chrono::duration<double>(now - last).count(), 0.0, kLongestFrameSeconds)
                             : kFixedFrameSeconds;
        last = now;
        const double elapsed = world.timeState().unscaledTime;
        if (secondsLimit >= 0 && elapsed >= secondsLimit) break;
        // The frame known to be the last one is the one pictured.
        bool lastPlanned = (frameLimit >= 0 && played + 1 >= frameLimit) ||
                           (secondsLimit >= 0 && elapsed + dt >= secondsLimit);
        if (sdl && lastPlanned && !cl.screenshot.empty() && !screenshotAsked) {
            sdl->renderer->capture(cl.screenshot);
            screenshotAsked = true;
        }

        if (queue && script) script->step(world, *queue);
        if (queue && bot) bot->step(world, *queue);
        Clock::time_point frameStart = Clock::now();
        double cpuStart = sdl ? processCpuMs() : 0;
        world.frame(static_cast<float>(dt));
        Clock::time_point frameEnd = Clock::now();
        ++played;
        if (sdl) {
            if (!drawnOnce) {
                drawnOnce = true;
                firstFrameEnd = frameEnd;  // the first frame also loads what the scene first shows
            } else {
                sumFrameMs += msBetween(frameStart, frameEnd);
                sumCpuMs += processCpuMs() - cpuStart;
                ++timed;
            }
        }
        if (!realTime && played % kFramesPerMinute == 0) s.sample(world, static_cast<int>(played / kFramesPerMinute));

        // The end of a ride: the aliens have the cart. A ride on its own ends the run there;
        // otherwise the run's end plays on (the reward popup, the score screen, a new ride
        // through the loading screen), worked by the bot or the player.
        if (!catchSeen && caught()) {
            catchSeen = true;
            if (catchEndsRun && !cl.keepRiding) break;
            lastRide.emplace();
            lastRide->observe(world);
        }
        // A soak ride nobody plays: once the run is banked and its popup is up, the next ride
        // starts through the loading screen, as "play again" does.
        if (catchSeen && cl.keepRiding && !bot && !script)
            if (UIGameAnimatorCtr* overlay = UIGameAnimatorCtr::instance(); overlay && overlay->rewardOpen())
                overlay->PlayAgain();

        if (away) std::this_thread::sleep_for(std::chrono::milliseconds(kAwayFrameMs));
        if (realTime) {
            // Vertical sync is off: the game keeps to its own frame rate.
            int fps = std::max(1, engine::Time::targetFrameRate());
            nextFrame += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            Clock::time_point after = Clock::now();
            if (nextFrame < after) nextFrame = after;  // behind: no catching up in a burst
            else std::this_thread::sleep_until(nextFrame);
        }
    }
    const double wall = std::chrono::duration<double>(Clock::now() - begin).count();
    if (recorder) recorder->finish();

    s.seed = cl.seed;
    s.input = bot ? "bot" : !cl.replay.empty() ? "replay" : sdl ? "window" : "none";
    s.frames = played;
    s.simulatedSeconds = sdl ? world.timeState().unscaledTime : static_cast<double>(played) * kFixedFrameSeconds;
    s.wallSeconds = wall;
    s.ratio = wall > 0 ? s.simulatedSeconds / wall : 0;
    s.rides = rides;
    s.observe(world);
    // A run that ended away from a ride reports the last ride it played.
    if (!PlaySceneStats::instance() && lastRide) s.keepRideOf(*lastRide);

    if (sdl) {
        Summary::Drawing d;
        d.framesDrawn = sdl->renderer->stats().frames;
        d.framesPerWallSecond = wall > 0 ? static_cast<double>(d.framesDrawn) / wall : 0;
        d.firstFrameMs = drawnOnce ? msBetween(options.processStart, firstFrameEnd) : 0;
        d.frameMsMean = timed ? sumFrameMs / static_cast<double>(timed) : 0;
        d.frameCpuMsMean = timed ? sumCpuMs / static_cast<double>(timed) : 0;
        d.pauses = sdl->events->pauses();
        d.fullscreenToggles = sdl->events->fullscreenToggles();
        s.drawing = d;
        if (!cl.screenshot.empty()) {
            // The run ended on a frame nobody knew would be the last: draw it once more, unchanged.
            if (!screenshotAsked) {
                sdl->renderer->capture(cl.screenshot);
                world.frame(0);
            }
            run.screenshotWritten = sdl->renderer->capturesWritten() > 0;
            if (!run.screenshotWritten) {
                run.exitCode = 1;
                run.error = "the screenshot was not written to " + cl.screenshot;
            }
        }
    }
    return run;
}
