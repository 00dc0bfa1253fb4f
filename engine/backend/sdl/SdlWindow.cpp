/*
 * Opens the SDL window with its GL context and wraps the SDL calls made on it afterwards. SDL
 * counts how often each subsystem is started, so each successful start here is paired with exactly
 * one quit: by hand on the failure paths, or in the destructor once a window exists. Creation runs
 * in a fixed order: driver, GL attributes, window, context, then the swap interval.
 */
#include "engine/backend/sdl/SdlWindow.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"

namespace engine::sdl {

namespace {

// Starting and quitting must name the same set, or SDL's counts would no longer match.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;

bool isHeadlessDriver(const char* d) { return d && (std::strcmp(d, "offscreen") == 0 || std::strcmp(d, "dummy") == 0); }

// With SDL's video running: false and the reason when it reached no display.
bool reachedDisplay(std::string* reason) {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // A headless driver passes only when the environment names that very one:
    // SDL_VIDEODRIVER=dummy accepts "dummy", but with the variable unset a fallback to "offscreen"
    // is refused.
    bool ok = driver && (!isHeadlessDriver(driver) || (asked && std::strcmp(asked, driver) == 0));
    if (!ok && reason) *reason = std::string("no display (only SDL's ") + (driver ? driver : "?") + " video driver is available)";
    return ok;
}

}  // namespace

bool sdlVideoAvailable(std::string* reason) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (reason) *reason = std::string("no display: ") + SDL_GetError();
        return false;
    }
    bool ok = reachedDisplay(reason);
    // Undoes only the start made above; video already in use elsewhere in the process keeps
    // running.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

std::shared_ptr<SdlWindow> SdlWindow::create(const WindowOptions& o, std::string& reason) {
    // The hint is set just around the start, so that a later start in this process isn't forced
    // offscreen as well.
    if (o.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    int rc = SDL_InitSubSystem(kSubsystems);
    if (o.offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (rc != 0) {
        reason = std::string("SDL video does not start: ") + SDL_GetError();
        return nullptr;
    }
    // The failure paths from here to the window's creation quit SDL themselves: the destructor
    // sees no handles and leaves the subsystems alone.
    std::shared_ptr<SdlWindow> w(new SdlWindow());
    w->driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?";
    if (o.offscreen && w->driver_ != "offscreen") {
        // Video was already running on another driver in this process.
        reason = "SDL video already runs on the '" + w->driver_ + "' driver";
        SDL_QuitSubSystem(kSubsystems);
        return nullptr;
    }
    if (!o.offscreen && !reachedDisplay(&reason)) {
        SDL_QuitSubSystem(kSubsystems);
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and the context, so they have to come
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // With high-DPI allowed, the drawable may have more pixels than the window has units, which is
    // why pixelSize and windowSize are separate.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    // Kept from the start, so that a window opened in fullscreen has a size to go back to.
    w->windowedWidth_ = o.width;
    w->windowedHeight_ = o.height;
    if (!o.icon.empty()) {
        // SDL copies the pixels; the surface only lends them for the call.
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(o.icon.rgba.data()), o.icon.width,
                                                               o.icon.height, 32, o.icon.width * 4, SDL_PIXELFORMAT_RGBA32);
        if (icon) {
            SDL_SetWindowIcon(w->window_, icon);
            SDL_FreeSurface(icon);
        } else {
            log::warning("no window icon: {}", SDL_GetError());
        }
    }
    if (!w->window_) {
        reason = std::string("no window: ") + SDL_GetError();
        SDL_QuitSubSystem(kSubsystems);
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        reason = std::string("no GL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(w->window_);
        // Cleared so that the destructor neither destroys the window again nor quits the
        // subsystems a second time.
        w->window_ = nullptr;
        SDL_QuitSubSystem(kSubsystems);
        return nullptr;
    }
    // The swap interval belongs to the current context, so this comes before it.
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // Fails harmlessly where the driver cannot change it (Xvfb, offscreen).
    if (SDL_GL_SetSwapInterval(o.vsync ? 1 : 0) != 0) log::info("swap interval not set: {}", SDL_GetError());
    return w;
}

SdlWindow::~SdlWindow() {
    // The context goes before the window it was made for, and the subsystems last.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (window_ || context_) SDL_QuitSubSystem(kSubsystems);
}

void SdlWindow::swap() { SDL_GL_SwapWindow(window_); }

void SdlWindow::pixelSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }

void SdlWindow::windowSize(int& w, int& h) const { SDL_GetWindowSize(window_, &w, &h); }

// SDL's desktop fullscreen flag includes this bit, so the test holds for the mode used here as
// well.
bool SdlWindow::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void SdlWindow::setFullscreen(bool on) {
    if (on == fullscreen()) return;
    // Saved before the switch, as afterwards SDL reports the fullscreen size. A window resized to
    // 1000 by 600 thus comes back at that size, not at the one it was opened with.
    if (on) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log::warning("fullscreen not changed: {}", SDL_GetError());
        return;
    }
    // Without a window manager nobody tells SDL that the window is back to its own size, and
    // the drawable would keep the screen's size (the top of the picture cut off): the size
    // is set back explicitly.
    if (!on && windowedWidth_ > 0 && windowedHeight_ > 0) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
}

bool SdlWindow::hasFocus() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0; }

// Static, so that surfaceOf can hand it over as a plain function pointer.
void* SdlWindow::procAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

}  // namespace engine::sdl
