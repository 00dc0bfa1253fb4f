// The game drawn offscreen (SDL's offscreen driver over EGL): the same ride as in a window,
// without a display. Suites named Gl* run without leak detection under the address
// sanitizer (Mesa leaks a little); see the top CMakeLists.
#include <gtest/gtest.h>

#include <algorithm>
#include <stb_image.h>
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/Run.h"
#include "app/RideOverlay.h"
#include "app/WindowIcon.h"
#include "app/WindowedRide.h"
#include "engine/core/Log.h"
#include "engine/platform/Storage.h"
#include "engine/scene/World.h"
#include "engine/ui/ImmediateGui.h"
#include "ride/MovementAliens.h"
#include "ride/MovementCar.h"
#include "ride/UIGameAnimatorCtr.h"
#include "engine/scene/Time.h"
#include "scenes/PlaySceneStats.h"
#include "scenes/SceneRegistry.h"
#include "tests/app/CapturedOutput.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

// Puts the data folder and a small window size in front of the test's own arguments. A parse error
// is reported as a failure, but the command line is still returned.
CommandLine windowed(const TempFolder& data, std::vector<std::string> args) {
    std::vector<std::string> all = {"--data-dir", data.path().string(), "--window", "320x180"};
    all.insert(all.end(), args.begin(), args.end());
    // Without a seed a run draws one from the clock: a test always names its own.
    if (std::find(all.begin(), all.end(), "--seed") == all.end()) all.insert(all.end(), {"--seed", "0"});
    CommandLine cl = CommandLine::parse(all);
    EXPECT_EQ(cl.error, "");
    return cl;
}

// Needs neither a display nor a sound device. The driver can still refuse a context, so the tests
// look at `windowMade` before they judge the ride.
WindowedRideOptions offscreen() {
    WindowedRideOptions o;
    o.offscreen = true;
    o.sound = false;
    return o;
}

}  // namespace

TEST(GlWindowedRide, AShortOffscreenRideWritesAPictureOfItsLastFrame) {
    TempFolder data;
    const std::string shot = (data.path() / "shot.png").string();
    engine::log::ScopedCapture log(false);
    WindowedRide ride = runWindowedRide(windowed(data, {"--scene", "PlayScene", "--autoplay", "--seed", "2", "--frames", "40", "--screenshot", shot}),
                                        offscreen());
    // Skips only when no window came up. A ride that fails after that still fails the test,
    // through the exit code below.
    if (!ride.windowMade) GTEST_SKIP() << "no offscreen GL context on this machine: " << ride.error;
    ASSERT_EQ(ride.exitCode, 0) << ride.error;
    EXPECT_TRUE(ride.screenshotWritten);

    int w = 0, h = 0, n = 0;
    // The last argument asks for three channels whatever the file holds, so the loop below can
    // step three bytes a pixel. `n` receives the file's own channel count.
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 180);
    // The ride, not a cleared screen: many different colours.
    std::set<int> colours;
    // Packs each pixel into one number, so that the set counts distinct colours: 255, 128, 0
    // becomes 0xFF8000.
    for (int i = 0; i < w * h; ++i)
        colours.insert(pixels[i * 3] << 16 | pixels[i * 3 + 1] << 8 | pixels[i * 3 + 2]);
    stbi_image_free(pixels);
    EXPECT_GT(colours.size(), 50u);

    const Summary& s = ride.summary;
    EXPECT_EQ(s.frames, 40);
    EXPECT_EQ(s.input, "bot");
    ASSERT_TRUE(s.drawing.has_value());
    EXPECT_EQ(s.drawing->framesDrawn, 40);
    EXPECT_GT(s.drawing->framesPerWallSecond, 0);
    EXPECT_GT(s.drawing->firstFrameMs, 0);
    EXPECT_GT(s.drawing->frameMsMean, 0);
    auto json = nlohmann::json::parse(s.toJson());
    // The fallback of -1 turns a missing key into a failed comparison.
    EXPECT_EQ(json.value("framesDrawn", -1), 40);
    EXPECT_TRUE(json.contains("framesPerWallSecond"));
    EXPECT_TRUE(json.contains("firstFrameMs"));
}

TEST(GlWindowedRide, OffscreenSecondsAreGameTimeAndAnUnwritableScreenshotIsAFailure) {
    TempFolder data;
    // The folders in between do not exist, so the picture cannot be written there.
    const std::string shot = (data.path() / "no/such/folder/shot.png").string();
    engine::log::ScopedCapture log(false);
    WindowedRide ride = runWindowedRide(windowed(data, {"--seconds", "0.5", "--screenshot", shot}), offscreen());
    if (!ride.windowMade) GTEST_SKIP() << "no offscreen GL context on this machine: " << ride.error;
    EXPECT_EQ(ride.summary.frames, 30) << "half a second at 60 frames a second of game time";
    EXPECT_FALSE(ride.screenshotWritten);
    EXPECT_NE(ride.exitCode, 0);
    EXPECT_NE(ride.error.find("screenshot"), std::string::npos) << ride.error;
}

// A picture was asked for: a window the driver refuses must not turn into a headless ride
// that ends well without one.
TEST(GlWindowedRide, AScreenshotWithoutAWindowIsAFailureNotAHeadlessRide) {
    TempFolder data;
    const std::string shot = (data.path() / "shot.png").string();
    // Parsed directly, since windowed() would put its own small size in front. The command goes to
    // runGame rather than runWindowedRide, because what happens after the window is refused is
    // decided above the windowed ride.
    CommandLine cl = CommandLine::parse({"--data-dir", data.path().string(), "--window", "100000x100000", "--frames",
                                         "5", "--screenshot", shot});
    ASSERT_EQ(cl.error, "");
    // The sound library's settings are given here too: left unset, the thread that opens the
    // sound writes them into the environment while SDL reads it on this one, and that race
    // can crash the process.
    const std::vector<std::pair<const char*, const char*>> env = {
        {"SDL_VIDEODRIVER", "offscreen"}, {"ALSOFT_DRIVERS", "null"}, {"ALSOFT_LOGLEVEL", "0"}};
    // An empty optional means the variable was not set, which differs from set but empty. The text
    // is copied because setenv may invalidate the pointer that getenv returned.
    std::vector<std::optional<std::string>> saved;
    for (auto [name, value] : env) {
        const char* before = std::getenv(name);
        saved.push_back(before ? std::optional<std::string>(before) : std::nullopt);
        ::setenv(name, value, 1);
    }
    CapturedOutput r = captureOutput([&] { return runGame(cl); });
    // `saved` was filled in the order of `env`, so the indices match. Without this step, later
    // tests in the same process would inherit these drivers.
    for (std::size_t i = 0; i < env.size(); ++i) {
        if (saved[i]) ::setenv(env[i].first, saved[i]->c_str(), 1);
        else ::unsetenv(env[i].first);
    }
    EXPECT_NE(r.code, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(shot));
    EXPECT_EQ(r.err.find("headless ride"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("screenshot"), std::string::npos) << r.err;
    // The reason must not carry the same prefix twice.
    EXPECT_EQ(r.err.find("no window: no window"), std::string::npos) << r.err;
}

// The loop callback plays the window system: it takes the focus away after 10 played frames, lets
// five turns pass and gives it back. What it notes on the way is checked once the ride has ended.
TEST(GlWindowedRide, AWindowThatLosesTheFocusShowsThePauseScreenAndComesBackPaused) {
    // Queues the event as the window system would. SDL_PushEvent copies it, so the local may go
    // out of scope.
    auto push = [](SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        SDL_PushEvent(&e);
    };
    TempFolder data;
    engine::log::ScopedCapture log(false);
    WindowedRideOptions o = offscreen();
    int awayTurns = 0;
    // -1 stands for not read yet; cartX also gives it when there is no ride or no cart.
    float xWhenAway = -1, xAfter = -1;
    bool pausedAway = true, pausedAfter = false, frozen = true;
    auto cartX = [] {
        PlaySceneStats* stats = PlaySceneStats::instance();
        MovementCar* car = stats ? stats->car() : nullptr;
        return car ? car->transform().position().x : -1.0f;
    };
    o.onLoop = [&](long played, bool away) {
        // `awayTurns == 0` keeps the focus from being taken a second time if a turn after the
        // return still reports 10 played frames.
        if (!away && played == 10 && awayTurns == 0) push(SDL_WINDOWEVENT_FOCUS_LOST);
        UIGameAnimatorCtr* overlay = UIGameAnimatorCtr::instance();
        if (away) {
            if (xWhenAway < 0) xWhenAway = cartX();
            // Gathered over all the away turns: a single one without an overlay, or not paused,
            // leaves this false for good.
            pausedAway = pausedAway && overlay && overlay->isPaused();
            frozen = frozen && engine::Time::timeScale() == 0;
            // Sent on the fifth away turn. The count staying at 5 shows that the loop had taken
            // the event in by its next turn.
            if (++awayTurns == 5) push(SDL_WINDOWEVENT_FOCUS_GAINED);
        } else if (awayTurns >= 5) {
            // Overwritten on each turn after the return, so the values checked are those of the
            // last one: the pause has to hold until the ride ends.
            pausedAfter = overlay && overlay->isPaused();
            xAfter = cartX();
        }
    };
    WindowedRide ride = runWindowedRide(windowed(data, {"--scene", "PlayScene", "--frames", "30"}), o);
    if (!ride.windowMade) GTEST_SKIP() << "no offscreen GL context on this machine: " << ride.error;
    ASSERT_EQ(ride.exitCode, 0) << ride.error;
    // The game goes on drawing (its pause screen) while the window is away...
    EXPECT_EQ(awayTurns, 5);
    EXPECT_EQ(ride.summary.frames, 30);
    EXPECT_TRUE(pausedAway);
    EXPECT_TRUE(frozen) << "the ride is held by the pause, not by the loop";
    // ...and the ride is still paused when it comes back, where it was.
    EXPECT_TRUE(pausedAfter);
    EXPECT_FLOAT_EQ(xAfter, xWhenAway);
    ASSERT_TRUE(ride.summary.drawing.has_value());
    EXPECT_EQ(ride.summary.drawing->pauses, 1);
}

// F11 into fullscreen and out again: the drawing is the window's own size again (without a
// window manager nothing else would tell it).
TEST(GlWindowedRide, LeavingFullscreenDrawsAtTheWindowsSizeAgain) {
    TempFolder data;
    const std::string shot = (data.path() / "shot.png").string();
    engine::log::ScopedCapture log(false);
    WindowedRideOptions o = offscreen();
    // The first F11 goes in after 5 played frames and the second after 10. That leaves further
    // frames of the 20 to be drawn at the restored size before the picture is taken.
    o.onLoop = [](long played, bool) {
        if (played != 5 && played != 10) return;
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_F11;
        SDL_PushEvent(&e);
    };
    WindowedRide ride = runWindowedRide(windowed(data, {"--scene", "Intro", "--frames", "20", "--screenshot", shot}), o);
    if (!ride.windowMade) GTEST_SKIP() << "no offscreen GL context on this machine: " << ride.error;
    ASSERT_EQ(ride.exitCode, 0) << ride.error;
    ASSERT_TRUE(ride.summary.drawing.has_value());
    EXPECT_EQ(ride.summary.drawing->fullscreenToggles, 2);
    int w = 0, h = 0, n = 0;
    // stbi_info reads the size without decoding the pixels, which is enough here.
    ASSERT_TRUE(stbi_info(shot.c_str(), &w, &h, &n));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 180);
}

TEST(WindowIcon, IsAPictureWithTransparentCorners) {
    engine::World world;
    engine::sdl::WindowIcon icon = gameWindowIcon(world);
    ASSERT_FALSE(icon.empty());
    EXPECT_EQ(icon.width, 64);
    EXPECT_EQ(icon.height, 64);
    // Four bytes a pixel, row by row, with alpha last. In a 64 wide icon (32, 32) is at (32 * 64 +
    // 32) * 4 + 3 = 8323.
    auto alpha = [&](int x, int y) { return icon.rgba[static_cast<size_t>((y * icon.width + x) * 4 + 3)]; };
    EXPECT_EQ(alpha(0, 0), 0) << "rounded corners";
    EXPECT_EQ(alpha(32, 32), 255);
    std::set<int> colours;
    // Alpha is left out, so pixels that differ only in transparency count as one colour.
    for (size_t i = 0; i + 3 < icon.rgba.size(); i += 4) colours.insert(icon.rgba[i] << 16 | icon.rgba[i + 1] << 8 | icon.rgba[i + 2]);
    EXPECT_GT(colours.size(), 5u);
}

// Runs the world by hand, without a window, and reads the label from the list of 2D items instead
// of from pixels.
TEST(RideOverlay, LabelsTheRidesDistanceAndNutsEveryFrame) {
    TempFolder data;
    engine::log::ScopedCapture log(false);
    engine::World world;
    world.storage().setFolder(data.path());
    auto& overlay = world.createObject("RideOverlay");
    overlay.addComponent<RideOverlay>();
    world.frame(1.0f / 60);
    EXPECT_TRUE(engine::ImmediateGui::list().items.empty()) << "nothing to show outside a ride";

    // Keeps the overlay through the scene change below; it was made before the ride's scene and
    // has to be there to label it.
    world.dontDestroyOnLoad(overlay);
    registerGameScenes(world);
    world.loadScene("PlayScene");
    // Two seconds of game time, so the ride has moved on from its start before the label is read.
    for (int i = 0; i < 120; ++i) world.frame(1.0f / 60);
    PlaySceneStats* stats = PlaySceneStats::instance();
    ASSERT_NE(stats, nullptr);
    // The list is that of the last frame, and the loop keeps the last text in it, so the label has
    // to be the last text drawn.
    const auto& items = world.service<engine::ImmediateGuiFrame>().drawList.items;
    std::string shown;
    for (const auto& item : items)
        if (item.kind == engine::DrawItem2D::Kind::Text) shown = item.text;
    auto* aliens = world.findObjectOfType<MovementAliens>();
    ASSERT_NE(aliens, nullptr);
    // The expected text is built from the values as they stand after the last frame; a label left
    // from an earlier one would show old numbers once the ride has moved on.
    EXPECT_EQ(shown, RideOverlay::text(stats->distance(), stats->nuts(), aliens->getDistance()));
    EXPECT_NE(shown.find(" m\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find(" nuts\naliens "), std::string::npos) << shown;
    // Once caught, the last line no longer gives a distance: the 300 passed in does not appear.
    // Without the alien arguments that line is left out.
    EXPECT_EQ(RideOverlay::text(5, 7, 300, true), "5 m\n7 nuts\ncaught by the aliens");
    EXPECT_EQ(RideOverlay::text(5, 7), "5 m\n7 nuts") << "a ride without aliens";
}
