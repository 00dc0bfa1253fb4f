#pragma once
// Frame time of the current world. Scaled time stops at time scale 0; unscaled time never does.
// Inside a physics-step callback deltaTime() is the physics step.

namespace engine {

struct TimeState {
    double time = 0;             // scaled seconds since start
    double unscaledTime = 0;     // real seconds since start
    float deltaTime = 0;         // scaled frame time
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;  // a longer frame is simulated as this long
    int maxFixedStepsPerFrame = 400;        // catch-up cap; leftover time is dropped
    double fixedAccumulator = 0;
    double fixedTime = 0;
    long frameCount = 0;
    bool inFixedStep = false;
    int targetFrameRate = 60;
};

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float step);
    static float timeScale();
    static void setTimeScale(float scale);
    static float time();          // scaled, seconds since start
    static float unscaledTime();  // real, seconds since start
    static float realtimeSinceStartup() { return unscaledTime(); }
    static long frameCount();
    static float maximumDeltaTime();
    static void setMaximumDeltaTime(float seconds);
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
};

}  // namespace engine
