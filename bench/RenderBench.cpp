// Cost of a frame of the GL renderer at 1280 x 720 in an offscreen window, for a picture made
// like the ride's from the game's own models: the camera's sky and glow, the five backdrop
// layers and a cart with two riders (a hundred small parts). Skipped when no GL context can be
// made.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ModelBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

void RideLikeFrame(benchmark::State& state) {
    log::setQuiet(true);
    const bool backdrops = state.range(0) != 0, riders = state.range(1) != 0;
    World world;
    world.resources().setRoot(std::filesystem::path(KIPU_SOURCE_DIR) / "content");
    sdl::WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.resizable = false;
    o.offscreen = true;
    std::string reason;
    std::optional<sdl::SdlBackend> backend = sdl::installSdlBackend(world, o, reason);
    if (!backend) {
        state.SkipWithError(("no offscreen GL context: " + reason).c_str());
        return;
    }
    auto& camObject = world.createObject("Main Camera");
    camObject.transform().setPosition({0, 2, -38});
    auto& cam = camObject.addComponent<Camera>();
    cam.fieldOfView = 60;
    world.createObject("Sun").addComponent<Light>().transform().setRotation(Quaternion::Euler(40, 30, 0));
    ModelBuilder& models = ModelBuilder::of(world);
    if (backdrops) {
        models.load("models/camera_background", &camObject.transform());
        models.load("models/parallax");
    }
    if (riders) {
        if (GameObject* cart = models.load("models/cart_shopping")) cart->transform().setPosition({-4, -1, 0});
        if (GameObject* kipu = models.load("models/kipu")) kipu->transform().setPosition({-4.5f, 0, 0});
        if (GameObject* tuli = models.load("models/tuli")) tuli->transform().setPosition({-3.5f, 0, 0});
    }
    world.frame(1.0f / 60);  // uploads and first-use work out of the way
    for (auto _ : state) world.frame(1.0f / 60);
    state.counters["draws"] = backend->renderer->stats().drawCalls;
    state.counters["triangles"] = backend->renderer->stats().triangles;
}
BENCHMARK(RideLikeFrame)->Args({1, 1})->Args({1, 0})->Args({0, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
