#pragma once
// The windowed face of the game in one call: an SDL window with its GL context, the event
// pump (first in the frame) and the GL renderer (at the end of the frame), added to a world.
#include <memory>
#include <optional>
#include <string>

#include "engine/backend/gl/GlRenderer.h"
#include "engine/backend/sdl/SdlEventPump.h"
#include "engine/backend/sdl/SdlWindow.h"

namespace engine::sdl {

struct SdlBackend {
    std::shared_ptr<SdlWindow> window;
    SdlEventPump* events = nullptr;    // owned by the world
    gl::GlRenderer* renderer = nullptr;  // owned by the world
};

// Nothing, with a one-line reason, when the window, the context or the renderer cannot be
// made; the world is then left as it was.
std::optional<SdlBackend> installSdlBackend(World& world, const WindowOptions& options, std::string& reason);

// The same in two steps. Opening makes the window, its context and the renderer without
// touching the world (which may meanwhile be built on another thread); installing then adds
// the event pump and the renderer to it.
struct SdlBackendParts {
    std::shared_ptr<SdlWindow> window;
    std::unique_ptr<gl::GlRenderer> renderer;
};
std::optional<SdlBackendParts> openSdlBackend(World& world, const WindowOptions& options, std::string& reason);
SdlBackend installSdlBackend(World& world, SdlBackendParts parts);

// The same in three steps, for a world whose first scene is built on another thread while the
// window opens on this one. makeSdlSystems makes the event pump and the renderer without a
// window (touching nothing of the world) and addSdlSystems adds them, on the thread that has
// the world, where installSdlBackend would: they keep their place before the systems the scene
// adds. openSdlWindow makes the window, its context and the renderer's GL state on this thread;
// attachSdlWindow, once the world is back on this thread, hands the window to the pump and
// sets the platform services. Nothing from openSdlWindow, with a reason, when the window or
// the renderer cannot be made; the renderer then draws nothing.
struct SdlSystems {
    std::unique_ptr<SdlEventPump> pump;
    std::unique_ptr<gl::GlRenderer> renderer;
    SdlBackend backend;  // pointers into the two above, which the world owns once added
};
SdlSystems makeSdlSystems(World& world);
void addSdlSystems(World& world, SdlSystems& systems);
std::shared_ptr<SdlWindow> openSdlWindow(gl::GlRenderer& renderer, const WindowOptions& options, std::string& reason);
void attachSdlWindow(World& world, SdlBackend& backend, std::shared_ptr<SdlWindow> window);

}  // namespace engine::sdl
