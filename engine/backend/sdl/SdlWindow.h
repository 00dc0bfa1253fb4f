#pragma once
// The game's window: SDL2 with a GL 3.3 core context. Without a display (no X server) SDL
// falls back to its offscreen driver, which renders through EGL but shows nothing; the game
// then runs headless unless it only wants pictures (screenshots, tests), which ask for the
// offscreen driver on purpose.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::sdl {

// The picture a desktop shows for the window: RGBA8, rows from the top.
struct WindowIcon {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    bool empty() const { return width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4; }
};

struct WindowOptions {
    std::string title = "kipu";
    WindowIcon icon;  // none when empty
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool resizable = true;
    bool vsync = false;     // the game paces itself
    bool offscreen = false; // render without a display (SDL's offscreen driver)
};

// Whether a window can be shown to a player. False, with a one-line reason, when SDL's video
// does not start or only reaches its offscreen or dummy driver (unless SDL_VIDEODRIVER asks
// for exactly that).
bool sdlVideoAvailable(std::string* reason = nullptr);

class SdlWindow {
public:
    // Null, with a one-line reason, when the window or its GL 3.3 context cannot be made, or
    // (unless `offscreen` is asked for) when there is no display to show it on.
    static std::shared_ptr<SdlWindow> create(const WindowOptions& options, std::string& reason);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* handle() const { return window_; }
    const std::string& driver() const { return driver_; }
    void swap();
    void pixelSize(int& w, int& h) const;   // of the drawable
    void windowSize(int& w, int& h) const;  // in SDL's window units
    bool fullscreen() const;
    void setFullscreen(bool on);
    void toggleFullscreen() { setFullscreen(!fullscreen()); }
    bool hasFocus() const;
    static void* procAddress(const char* name);

private:
    SdlWindow() = default;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::string driver_;
    int windowedWidth_ = 0;  // the size to return to when fullscreen ends
    int windowedHeight_ = 0;
};

}  // namespace engine::sdl
