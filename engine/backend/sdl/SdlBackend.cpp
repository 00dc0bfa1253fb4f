/*
 * Builds the windowed backend and hands it to a world, in one call, in two steps or in three. Each
 * route makes the window first, since the renderer draws through a surface whose functions call
 * that window. Ownership then splits: the world owns the pump and the renderer, the returned
 * SdlBackend keeps plain pointers to them, and the window is shared.
 */
#include "engine/backend/sdl/SdlBackend.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/platform/Browser.h"
#include "engine/platform/Display.h"

namespace engine::sdl {

namespace {

// The callbacks hold a plain pointer, which stays good because owner, in the same surface, shares
// the window. Whoever keeps the callbacks must keep owner too.
gl::GlSurface surfaceOf(const std::shared_ptr<SdlWindow>& window) {
    gl::GlSurface surface;
    surface.procAddress = &SdlWindow::procAddress;
    SdlWindow* raw = window.get();
    surface.swap = [raw] { raw->swap(); };
    surface.pixelSize = [raw](int& w, int& h) { raw->pixelSize(w, h); };
    surface.owner = window;
    return surface;
}

// What the game's options reach of the platform: the window's fullscreen switch and the
// browser. The window lives as long as the world holds the pump.
void setPlatformServices(World& world, const std::shared_ptr<SdlWindow>& shown) {
    // Held weakly, so that these callbacks don't keep the window alive. Once it is gone,
    // fullscreen reads as false and the switch does nothing.
    std::weak_ptr<SdlWindow> window = shown;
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
}

}  // namespace

std::optional<SdlBackendParts> openSdlBackend(World& world, const WindowOptions& options, std::string& reason) {
    auto window = SdlWindow::create(options, reason);
    if (!window) return std::nullopt;
    // If this fails, the local window pointer is dropped on return and the world has gained no
    // system.
    auto renderer = gl::GlRenderer::create(world, surfaceOf(window), reason);
    if (!renderer) return std::nullopt;
    return SdlBackendParts{std::move(window), std::move(renderer)};
}

SdlBackend installSdlBackend(World& world, SdlBackendParts parts) {
    SdlBackend b;
    b.window = parts.window;
    auto pump = std::make_unique<SdlEventPump>(world, parts.window);
    // The plain pointers are taken before the moves below empty their owners; the objects
    // themselves stay where they are.
    b.events = pump.get();
    b.renderer = parts.renderer.get();
    world.addSystem(std::move(pump));
    world.addSystem(std::move(parts.renderer));
    setPlatformServices(world, parts.window);
    return b;
}

SdlSystems makeSdlSystems(World& world) {
    SdlSystems s;
    // With no window the pump skips its size update until attachSdlWindow supplies one.
    s.pump = std::make_unique<SdlEventPump>(world, nullptr);
    s.renderer = gl::GlRenderer::unattached(world);
    s.backend.events = s.pump.get();
    s.backend.renderer = s.renderer.get();
    return s;
}

void addSdlSystems(World& world, SdlSystems& systems) {
    if (systems.pump) world.addSystem(std::move(systems.pump));
    if (systems.renderer) world.addSystem(std::move(systems.renderer));
}

std::shared_ptr<SdlWindow> openSdlWindow(gl::GlRenderer& renderer, const WindowOptions& options, std::string& reason) {
    auto window = SdlWindow::create(options, reason);
    if (!window) return nullptr;
    // SdlWindow::create has left the GL context current on this thread, which attaching the
    // renderer relies on.
    if (!renderer.attach(surfaceOf(window), reason)) return nullptr;
    return window;
}

void attachSdlWindow(World& world, SdlBackend& backend, std::shared_ptr<SdlWindow> window) {
    backend.window = window;
    backend.events->attach(window);
    setPlatformServices(world, window);
}

std::optional<SdlBackend> installSdlBackend(World& world, const WindowOptions& options, std::string& reason) {
    // Both parts exist before the world gets its first system, so a failure leaves nothing to
    // remove.
    std::optional<SdlBackendParts> parts = openSdlBackend(world, options, reason);
    if (!parts) return std::nullopt;
    return installSdlBackend(world, std::move(*parts));
}

}  // namespace engine::sdl
