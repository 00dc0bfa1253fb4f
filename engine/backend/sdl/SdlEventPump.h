#pragma once
// Reads the window's events at the start of every frame and hands them on: quit requests,
// size changes (the engine's Device learns the new screen size), F11 or Alt+Enter toggling
// fullscreen, focus and app-state changes as application pause and resume, and everything
// else to SdlInput. A pause is reported only when the application really loses the focus (or
// is minimised or sent to the background), and a resume only after such a pause: the focus
// the window gets when it first opens is no resume.
#include <memory>

#include "engine/backend/sdl/SdlInput.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/scene/World.h"

namespace engine::sdl {

class SdlEventPump final : public System {
public:
    SdlEventPump(World& world, std::shared_ptr<SdlWindow> window);
    // The window of a pump made before it opened (see addSdlSystems); the screen takes its
    // drawable's size.
    void attach(std::shared_ptr<SdlWindow> window);

    void beforeFrame() override;
    // One event, as if it had come from the queue (tests push their own).
    void handle(const SDL_Event& e);

    bool quitRequested() const { return quit_; }
    bool paused() const { return paused_; }
    // How often the game was told it is paused, and how often F11 or Alt+Enter switched
    // fullscreen: a windowed run reports both.
    int pauses() const { return pauses_; }
    int fullscreenToggles() const { return fullscreenToggles_; }
    SdlInput& input() { return input_; }

private:
    void setPaused(bool paused);
    void updateSizes();

    World& world_;
    std::shared_ptr<SdlWindow> window_;
    SdlInput input_;
    bool quit_ = false;
    bool paused_ = false;
    int pauses_ = 0;
    int fullscreenToggles_ = 0;
};

}  // namespace engine::sdl
