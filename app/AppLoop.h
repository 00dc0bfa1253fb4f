#pragma once
// The one application loop. Headless or in a window, every run is the same loop over the
// same world: the scene service's stack from the first scene on, the bot or a UI script or
// the window's input, one frame after another. Only two things differ:
// - the back ends: headless runs have the null renderer and silent audio; a window has the
//   SDL window with the GL renderer and the machine's sound (silence without a sound card);
// - the clock: fixed 1/60 s steps as fast as the machine goes (headless, and a window drawn
//   offscreen for pictures), or the wall clock in a window a person watches.
//
// Where a run starts: `--scene NAME`; else the ride itself headless (so that ride benchmarks
// and soak runs measure the ride alone) and the launch in a window.
//
// A run that starts at the ride and has a limit (every headless ride) ends when the aliens
// catch the cart, or with --keep-riding starts the next ride at once. Any other run goes on
// after a catch: a few seconds later the scene stack returns to the main menu.
#include <chrono>
#include <functional>
#include <string>

#include "app/CommandLine.h"
#include "app/Summary.h"

struct AppOptions {
    bool window = false;     // an SDL window; otherwise headless
    bool offscreen = false;  // the window drawn by SDL's offscreen driver: no display needed
    bool sound = true;       // a window's sound output when the machine has one
    std::string startScene;  // overrides the command line's choice
    std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();
    // Called at the top of every turn of the loop with the frames played so far and whether
    // the window is away (tests push window events from here).
    std::function<void(long played, bool paused)> onLoop;
};

struct AppRun {
    int exitCode = 0;
    bool windowMade = false;  // a window run: false when no window could be made (`error` says why)
    Summary summary;
    std::string error;
    bool screenshotWritten = false;
};

// The scene a run starts in, as the command line and the face of the run decide it.
std::string startSceneFor(const CommandLine& cl, bool window);

// Plays the run; prints nothing.
AppRun runApp(const CommandLine& cl, const AppOptions& options = {});
