#include "engine/backend/sdl/SdlBackend.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/platform/Browser.h"
#include "engine/platform/Display.h"

namespace engine::sdl {

std::optional<SdlBackendParts> openSdlBackend(World& world, const WindowOptions& options, std::string& reason) {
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
    return SdlBackendParts{std::move(window), std::move(renderer)};
}

SdlBackend installSdlBackend(World& world, SdlBackendParts parts) {
    SdlBackend b;
    b.window = parts.window;
    auto pump = std::make_unique<SdlEventPump>(world, parts.window);
    b.events = pump.get();
    b.renderer = parts.renderer.get();
    world.addSystem(std::move(pump));
    world.addSystem(std::move(parts.renderer));
    // What the game's options reach of the platform: the window's fullscreen switch and the
    // browser. The window lives as long as the world holds the pump.
    std::weak_ptr<SdlWindow> window = parts.window;
    world.service<Display>().setWindow(
        [window] {
            auto w = window.lock();
            return w && w->fullscreen();
        },
        [window](bool on) {
            if (auto w = window.lock()) w->setFullscreen(on);
        });
    world.service<Browser>().setOpener([](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) == 0) return true;
        log::warning("SDL_OpenURL: {}", SDL_GetError());
        return false;
    });
    return b;
}

std::optional<SdlBackend> installSdlBackend(World& world, const WindowOptions& options, std::string& reason) {
    std::optional<SdlBackendParts> parts = openSdlBackend(world, options, reason);
    if (!parts) return std::nullopt;
    return installSdlBackend(world, std::move(*parts));
}

}  // namespace engine::sdl
