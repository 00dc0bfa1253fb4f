#include "engine/backend/sdl/SdlBackend.h"

namespace engine::sdl {

std::optional<SdlBackend> installSdlBackend(World& world, const WindowOptions& options, std::string& reason) {
    auto window = SdlWindow::create(options, reason);
    if (!window) return std::nullopt;
    gl::GlSurface surface;
    surface.procAddress = &SdlWindow::procAddress;
    SdlWindow* raw = window.get();
    surface.swap = [raw] { raw->swap(); };
    surface.pixelSize = [raw](int& w, int& h) { raw->pixelSize(w, h); };
    surface.owner = window;
    auto renderer = gl::GlRenderer::create(world, std::move(surface), reason);
    if (!renderer) return std::nullopt;
    SdlBackend b;
    b.window = window;
    auto pump = std::make_unique<SdlEventPump>(world, window);
    b.events = pump.get();
    b.renderer = renderer.get();
    world.addSystem(std::move(pump));
    world.addSystem(std::move(renderer));
    return b;
}

}  // namespace engine::sdl
