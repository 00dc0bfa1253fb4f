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

}  // namespace engine::sdl
