/*
 * Translates the windowed ride's options into those of the shared application loop, runs it and
 * hands its outcome back.
 */
#include "app/WindowedRide.h"

#include "app/AppLoop.h"

WindowedRide runWindowedRide(const CommandLine& cl, const WindowedRideOptions& options) {
    AppOptions o;
    // Set for an offscreen ride too, which differs only in the next option.
    o.window = true;
    o.offscreen = options.offscreen;
    o.sound = options.sound;
    o.processStart = options.processStart;
    o.onLoop = options.onLoop;
    AppRun run = runApp(cl, o);
    WindowedRide ride;
    ride.exitCode = run.exitCode;
    ride.windowMade = run.windowMade;
    ride.summary = std::move(run.summary);
    ride.error = std::move(run.error);
    ride.screenshotWritten = run.screenshotWritten;
    return ride;
}
