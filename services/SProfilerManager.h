#pragma once
// The profiler: a frame-rate overlay (an immediate-mode box, on while enabled) and a plain
// text log in the data folder, "logProfiler.txt". Each launch that starts the profiler keeps
// the previous launch's log as "logProfilerOLD.txt". While the overlay is on, one line a
// second goes to the log (and one at each scene change): the frame rate, the scene and what
// was measured.
#include <fstream>
#include <memory>
#include <string>

#include "engine/render/DrawList2D.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "services/SceneNames.h"


class SProfilerManager : public engine::Behaviour {
public:
    static constexpr const char* m_Log = "/logProfiler.txt";
    static constexpr const char* m_LogOld = "/logProfilerOLD.txt";
    static constexpr float kLogInterval = 1;  // seconds between the overlay's log lines

    bool m_IsProfileEnable = false;
    float m_Fps = 0;        // smoothed frame time, seconds
    float m_FpsResult = 0;  // 1 / m_Fps
    std::string m_CurrentScreen;
    std::string m_CurrentMethod;
    float m_Time = 0;
    bool m_IsTimeInit = false;
    std::string m_ScreenTitle;
    std::string m_MessageTime;
    float m_BoxFontSize = 60;
    float m_LabelFontSize = 50;

    // Made on first use on an object "SProfilerManager" kept across scenes; opening the log
    // then keeps the previous one.
    static SProfilerManager* GetInstance();
    // The profiler when one was made; never makes one.
    static SProfilerManager* existing();

    SProfilerManager();
    void awake() override;
    void onDestroy() override;
    void update() override;
    void onGUI() override;

    // The overlay on or off: the box and the corner figures (frame rate, the ride's speeds
    // and level, layout "ui/layouts/profiler_overlay").
    void setEnable(bool enable);
    // F3 in any scene: the overlay on and off (made at the first press).
    static void toggle();
    void setScreenAndMethod(SceneNames screen, const std::string& method);
    // The same with the scene's own name.
    void setScreenAndMethod(const std::string& screen, const std::string& method);
    // One line, flushed at once; nothing without an open log.
    void writeLog();
    float getCurrentFPS() const { return m_FpsResult; }
    void initTime(SceneNames screen, const std::string& msg);
    float getCurrentTime();

    // "FPS: <rate> Screen: <scene> Method: <method>", the rate in the user's number format.
    std::string logLine() const;
    bool logOpen() const { return out_ && out_->is_open(); }

    static constexpr const char* kOverlayLayout = "ui/layouts/profiler_overlay";

private:
    void openLog();
    void showOverlay(bool on);
    engine::Ref<engine::GameObject> overlay_;
    std::unique_ptr<std::ofstream> out_;
    float sinceLine_ = 0;
};

// A float in its shortest round-trip form with the decimal mark of the user's locale.
std::string localeFloatText(float value);
