#pragma once
// What the game may ask of whichever renderer runs (GL in a window, nothing when headless).
// Find it with world.system<engine::Renderer>(); there may be none at all.
#include <string>

#include "engine/scene/World.h"

namespace engine {

struct FrameStats {
    long frames = 0;          // frames drawn
    double lastFrameMs = 0;   // CPU time of the last frame's drawing, swap included
    double averageFrameMs = 0;  // over the last 120 frames
    int drawCalls = 0;        // in the last frame
    int triangles = 0;
};

class Renderer : public System {
public:
    // Writes a PNG of the frame being drawn, `sizeFactor` times the screen's size, when the
    // frame ends. False when this renderer cannot capture (one line in the log says so).
    virtual bool capture(const std::string& path, int sizeFactor = 1) = 0;
    virtual FrameStats stats() const = 0;
    virtual const char* name() const = 0;
};

// The shorthand for game code: the current world's renderer, if any, captures; otherwise one
// warning and false.
bool captureScreenshot(const std::string& path, int sizeFactor = 1);

}  // namespace engine
