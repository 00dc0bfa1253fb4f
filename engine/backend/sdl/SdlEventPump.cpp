/*
 * Empties SDL's queue before each frame and sorts the events: quit, pause, resize and the
 * fullscreen shortcut are dealt with here, the rest goes to input_. Window sizes flow from here to
 * both Device and input_, so that drawing and pointer positions agree.
 */
#include "engine/backend/sdl/SdlEventPump.h"

#include "engine/core/Log.h"
#include "engine/platform/Device.h"

namespace engine::sdl {

SdlEventPump::SdlEventPump(World& world, std::shared_ptr<SdlWindow> window)
    : world_(world), window_(std::move(window)) {
    updateSizes();
}

void SdlEventPump::attach(std::shared_ptr<SdlWindow> window) {
    window_ = std::move(window);
    updateSizes();
}

void SdlEventPump::updateSizes() {
    // A pump made without a window comes through here from its constructor; attach runs this again
    // with the real one.
    if (!window_) return;
    int pw = 0, ph = 0, ww = 0, wh = 0;
    window_->pixelSize(pw, ph);
    window_->windowSize(ww, wh);
    // An empty drawable leaves Device with its last usable size, while input_ is given the sizes
    // as they are.
    if (pw > 0 && ph > 0) world_.service<Device>().setScreenSize(pw, ph);
    input_.setSizes(ww, wh, pw, ph);
}

void SdlEventPump::beforeFrame() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
}

void SdlEventPump::setPaused(bool paused) {
    // Only a change gets through. Losing the focus and then being minimised sends two events but
    // counts as one pause, and a focus gained while not paused is ignored.
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) ++pauses_;
    log::info(paused ? "the window lost the focus: the game is told it is paused"
                     : "the window has the focus again: the game is told it resumes");
    world_.applicationPause(paused);
}

void SdlEventPump::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            return;
        case SDL_APP_WILLENTERBACKGROUND:
            setPaused(true);
            return;
        case SDL_APP_DIDENTERFOREGROUND:
            setPaused(false);
            return;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: updateSizes(); break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED: setPaused(true); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED: setPaused(false); break;
                case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
                default: break;
            }
            return;
        case SDL_KEYDOWN: {
            SDL_Keycode k = e.key.keysym.sym;
            bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            // Key repeats don't count, or holding F11 would flip the window back and forth. They
            // go on to input_ as ordinary repeats.
            if (!e.key.repeat && (k == SDLK_F11 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER)))) {
                if (window_) {
                    window_->toggleFullscreen();
                    ++fullscreenToggles_;
                    updateSizes();  // the drawing follows at once, whether or not an event says so
                    log::info("fullscreen {}", window_->fullscreen() ? "on" : "off");
                }
                return;  // the toggle is the window's, not the game's
            }
            break;
        }
        default:
            break;
    }
    // Reached by events not fully handled above, ordinary key presses included; input_ itself
    // tells which of them are input.
    input_.handle(e);
}

}  // namespace engine::sdl
