#pragma once
// Draw order of the ground's materials: the front face before the detail strip, both before
// anything else in the scene.
struct RenderQueue {
    static constexpr int Background = 0;
    static constexpr int FrontPlane = 1;
    static constexpr int DetailPlane = 2;
};
