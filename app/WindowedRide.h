#pragma once
// The game in a window: the application loop (AppLoop.h) with the SDL window, the GL renderer
// and sound; input from the window (touch, mouse, keys, controllers), the bot or a UI script;
// the ride overlay over every ride.
#include <chrono>
#include <functional>
#include <string>

#include "app/CommandLine.h"
#include "app/Summary.h"

struct WindowedRideOptions {
    // Draw with SDL's offscreen driver: nothing is shown and no display is needed. Frames
    // are then as fast as they draw, each a fixed 1/60 s of game time, as in a headless ride.
    bool offscreen = false;
    bool sound = true;  // the machine's sound output when it has one, else silence
    std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();
    // Called at the top of every turn of the ride's loop with the frames played so far and
    // whether the ride waits for the window (tests push window events from here).
    std::function<void(long played, bool paused)> onLoop;
};

struct WindowedRide {
    int exitCode = 0;
    bool windowMade = false;  // false: nothing was played, `error` says why
    Summary summary;          // with its drawing figures
    std::string error;
    bool screenshotWritten = false;
};

// Plays until the window closes, the game quits, the frame or time limit runs out, or (in a
// ride alone with a limit) the aliens catch the cart; otherwise a caught ride goes back to
// the menu a few seconds later. Starts at the launch unless --scene says otherwise. Writes
// the screenshot of the last drawn frame when asked. Prints nothing.
WindowedRide runWindowedRide(const CommandLine& cl, const WindowedRideOptions& options = {});
