#pragma once
// The window as the game's options see it (a world service): whether it fills the screen, and
// switching that. The window back end gives it the window's own switch; without a window
// (headless runs, tests) the setting is only remembered.
#include <functional>

namespace engine {

class Display {
public:
    bool fullscreen() const { return get_ ? get_() : fullscreen_; }
    void setFullscreen(bool on) {
        fullscreen_ = on;
        if (set_) set_(on);
    }
    // Whether a window answers the switch.
    bool hasWindow() const { return static_cast<bool>(set_); }
    void setWindow(std::function<bool()> get, std::function<void(bool)> set) {
        get_ = std::move(get);
        set_ = std::move(set);
    }

private:
    std::function<bool()> get_;
    std::function<void(bool)> set_;
    bool fullscreen_ = false;
};

}  // namespace engine
