/*
 * Builds the window and a GL renderer that draws to it through a set of callbacks, then hands the
 * event pump and renderer to the world. A failed step returns nothing before any system is added.
 */
#include "engine/backend/sdl/SdlBackend.h"

namespace engine::sdl {

std::optional<SdlBackendParts> openSdlBackend(World& world, const WindowOptions& options, std::string& reason) {
    auto window = SdlWindow::create(options, reason);
    if (!window) return std::nullopt;
    gl::GlSurface surface;
    surface.procAddress = &SdlWindow::procAddress;
    SdlWindow* raw = window.get();
    // The callbacks hold a plain pointer; surface.owner, set below, shares the window so that it
    // stays alive for them.
    surface.swap = [raw] { raw->swap(); };
    surface.pixelSize = [raw](int& w, int& h) { raw->pixelSize(w, h); };
    surface.owner = window;
    auto renderer = gl::GlRenderer::create(world, std::move(surface), reason);
    if (!renderer) return std::nullopt;
    return SdlBackendParts{std::move(window), std::move(renderer)};
}

SdlBackend installSdlBackend(World& world, SdlBackendParts parts) {
    SdlBackend b;
    b.window = parts.window;
    auto pump = std::make_unique<SdlEventPump>(world, parts.window);
    // Plain pointers are taken before the moves below give ownership to the world.
    b.events = pump.get();
    b.renderer = parts.renderer.get();
    world.addSystem(std::move(pump));
    world.addSystem(std::move(parts.renderer));
    return b;
}

std::optional<SdlBackend> installSdlBackend(World& world, const WindowOptions& options, std::string& reason) {
    std::optional<SdlBackendParts> parts = openSdlBackend(world, options, reason);
    if (!parts) return std::nullopt;
    return installSdlBackend(world, std::move(*parts));
}

}  // namespace engine::sdl
