// Cost of the per-frame scene work around the game's own code: the visibility pass over a
// scene shaped like the ride's (a few hundred renderers, most of them still, some in moving
// hierarchies five deep), and a ground ray cast in a world of many still colliders.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/VisibilitySystem.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

std::shared_ptr<Mesh> quad() {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    m->triangles = {0, 1, 2, 0, 2, 3};
    m->recalculateBounds();
    return m;
}

// Something on the object must listen, or the visibility pass has nothing to watch.
class SightListener : public Component {
public:
    int changes = 0;
    void onBecameVisible() override { ++changes; }
    void onBecameInvisible() override { ++changes; }
};

void addRenderer(GameObject& o, const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material) {
    o.addComponent<MeshFilter>().sharedMesh = mesh;
    o.addComponent<MeshRenderer>().sharedMaterial = material;
    o.addComponent<SightListener>();
}

// `still` renderers spread along the track, and `movers` chains of five moved every frame,
// each with a listener.
void VisibilityPass(benchmark::State& state) {
    log::setQuiet(true);
    const int still = static_cast<int>(state.range(0)), movers = static_cast<int>(state.range(1));
    World world;
    world.service<Device>().setScreenSize(1280, 720);
    auto mesh = quad();
    auto material = std::make_shared<Material>("m");
    for (int i = 0; i < still; ++i) {
        auto& o = world.createObject("prop");
        o.transform().setPosition({static_cast<float>(i) * 2.0f - 100, static_cast<float>(i % 7), 0});
        addRenderer(o, mesh, material);
    }
    std::vector<Transform*> roots;
    for (int i = 0; i < movers; ++i) {
        Transform* parent = nullptr;
        for (int d = 0; d < 5; ++d) {
            auto& o = world.createObject("part", parent);
            o.transform().setLocalPosition({0.3f, 0.2f, 0});
            addRenderer(o, mesh, material);
            if (!parent) roots.push_back(&o.transform());
            parent = &o.transform();
        }
    }
    auto& cam = world.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 0, -20});
    cam.addComponent<Camera>();
    auto* visibility = world.system<VisibilitySystem>();
    float x = 0;
    for (auto _ : state) {
        x += 0.1f;
        if (x > 50) x = -50;
        cam.transform().setPosition({x, 0, -20});
        for (std::size_t i = 0; i < roots.size(); ++i)
            roots[i]->setPosition({x + static_cast<float>(i), 1, 0});
        visibility->refresh();
    }
    state.counters["renderers"] = static_cast<double>(still + 5 * movers);
}
BENCHMARK(VisibilityPass)->Args({300, 0})->Args({150, 30})->Unit(benchmark::kMicrosecond);

// A downward ray among `n` still boxes; a moving body makes every query sync again.
void RayAmongStillColliders(benchmark::State& state) {
    log::setQuiet(true);
    const int n = static_cast<int>(state.range(0));
    World world;
    Physics& physics = Physics::of(world);
    for (int i = 0; i < n; ++i) {
        auto& o = world.createObject("box");
        o.transform().setPosition({static_cast<float>(i) * 3.0f, 0, 0});
        o.addComponent<BoxCollider>();
    }
    auto& cart = world.createObject("cart");
    cart.transform().setPosition({0, 5, 0});
    cart.addComponent<BoxCollider>();
    float x = 0;
    int hits = 0;
    for (auto _ : state) {
        x += 0.5f;
        if (x > static_cast<float>(n) * 3.0f) x = 0;
        cart.transform().setPosition({x, 5, 0});
        if (physics.raycast({x, 20, 0}, Vector3::down(), 100)) ++hits;
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(RayAmongStillColliders)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
