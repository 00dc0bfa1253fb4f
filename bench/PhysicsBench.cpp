// Cost of the physics of a run: one step of a world with a driven cart (a box on four ray
// wheels whose velocity is set every frame), streamed ground pieces of 400 triangles and a
// few trigger volumes; the build of one ground piece; one ground ray.
#include <benchmark/benchmark.h>

#include <deque>
#include <memory>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

constexpr int kQuads = 200;       // 400 triangles a piece
constexpr float kStep = 0.25f;    // 50 units a piece

// Builds a strip 6 units wide and 50 long, starting at x0. The height depends on the absolute x,
// not on the distance from x0, so a piece that ends at x = 40 and the next that starts there meet
// at the same height.
std::shared_ptr<Mesh> piece(float x0) {
    auto mesh = std::make_shared<Mesh>();
    for (int i = 0; i <= kQuads; ++i) {
        float x = x0 + static_cast<float>(i) * kStep;
        float y = 0.6f * std::sin(x * 0.15f);
        mesh->vertices.push_back({x, y, -3});
        mesh->vertices.push_back({x, y, 3});
    }
    for (int i = 0; i < kQuads; ++i) {
        int a = 2 * i;
        // Column i owns vertices 2i (z = -3) and 2i + 1 (z = 3). Quad 0 gives (0, 1, 2) and (2, 1,
        // 3), both wound the same way so that they face the same side.
        mesh->triangles.insert(mesh->triangles.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
    }
    return mesh;
}

// Gravity and slopes may turn the cart, but its speed is put back to 20 in the XY plane every
// frame, about 0.4 units per 0.02 s frame. This keeps the load on the ground and zones steady over
// a long measurement.
class Driver final : public Behaviour {
public:
    void update() override {
        auto* rb = getComponent<Rigidbody>();
        Vector3 v = rb->velocity();
        rb->setVelocity(Vector3(v.x, v.y, 0).normalized() * 20);
    }
};

// The scene shared by the step and ray benchmarks. The world owns the objects; the pointers here
// only find them again. nextX is where the next piece starts, and pieces runs from the oldest at
// the front to the newest at the back.
struct Track {
    World world;
    GameObject* cart = nullptr;
    std::deque<GameObject*> pieces;
    std::vector<GameObject*> zones;
    float nextX = -10;

    Track() {
        log::setQuiet(true);
        // Three pieces from x = -10 reach x = 140, enough ground for the settling frames below,
        // which do not stream.
        for (int i = 0; i < 3; ++i) add();
        auto& holder = world.createObject("holder");
        // The quarter turn lays the cart's local z axis, its long side, along the track's x axis.
        holder.transform().setEulerAngles({0, 90, 0});
        cart = &world.createObject("cart", &holder.transform());
        cart->transform().setPosition({0, 1.5f, 0});
        cart->addComponent<BoxCollider>().size = {1, 0.5f, 2};
        auto& rb = cart->addComponent<Rigidbody>();
        rb.setMass(50);
        // Leaves the body free to move along x and y and to pitch about z, so it cannot drift off
        // the side of the strip.
        rb.setConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationX |
                          RigidbodyConstraints::FreezeRotationY);
        rb.setVelocity({20, 0, 0});
        cart->addComponent<Driver>();
        auto& volume = world.createObject("volume", &cart->transform());
        volume.transform().setLocalPosition({});
        auto& v = volume.addComponent<BoxCollider>();
        v.size = {1.2f, 1, 2.2f};
        v.isTrigger = true;
        for (Vector3 p : {Vector3(-0.5f, -0.3f, 0.8f), Vector3(-0.5f, -0.3f, -0.8f), Vector3(0.5f, -0.3f, 0.8f),
                          Vector3(0.5f, -0.3f, -0.8f)}) {
            auto& w = world.createObject("wheel", &cart->transform());
            w.transform().setLocalPosition(p);
            w.addComponent<WheelCollider>().radius = 0.3f;
        }
        // Trigger volumes along the track, as props carry them.
        for (int i = 0; i < 8; ++i) {
            auto& zone = world.createObject("zone");
            // Eight zones 40 apart cover 320 units, the same distance by which frame() moves a
            // passed one. The zone at 30 goes to 350, 40 beyond the last at 310, so the spacing
            // never changes.
            zone.transform().setPosition({30.0f + 40.0f * static_cast<float>(i), 1, 0});
            zone.addComponent<BoxCollider>().isTrigger = true;
            zones.push_back(&zone);
        }
        // One simulated second lets the cart settle on its wheels before anything is measured.
        for (int i = 0; i < 50; ++i) world.frame(0.02f);
    }

    void add() {
        auto& go = world.createObject("piece");
        go.addComponent<MeshCollider>().sharedMesh = piece(nextX);
        nextX += kQuads * kStep;
        pieces.push_back(&go);
    }

    // One frame, one physics step; the ground comes ahead and goes behind.
    void frame() {
        world.frame(0.02f);
        float x = cart->transform().position().x;
        // With nextX at 140, a piece is added once the cart passes 80. The oldest then ended 40
        // units behind it, so it can go and three pieces remain. One piece per frame is enough,
        // since the cart moves far less than 50 units in a frame.
        if (x > nextX - 60) {
            add();
            world.destroy(*pieces.front());
            pieces.pop_front();
        }
        // The trigger volumes passed go ahead again, so that the cart keeps meeting them.
        for (GameObject* z : zones)
            if (z->transform().position().x < x - 20) z->transform().setPosition(z->transform().position() + Vector3(320, 0, 0));
    }
};

void PhysicsStep(benchmark::State& state) {
    Track track;
    Physics& physics = Physics::of(track.world);
    int pairs = 0;
    for (auto _ : state) {
        track.frame();
        // Read after every frame and summed, because the number of overlapping pairs changes as
        // the cart enters and leaves zones; the average is reported below.
        pairs += physics.counts().triggerPairs;
    }
    state.counters["objects"] = physics.counts().bulletObjects;
    state.counters["pairsPerStep"] = benchmark::Counter(pairs, benchmark::Counter::kAvgIterations);
    state.counters["cartX"] = track.cart->transform().position().x;
}
BENCHMARK(PhysicsStep)->Unit(benchmark::kMicrosecond);

void GroundPieceBuild(benchmark::State& state) {
    log::setQuiet(true);
    World world;
    Physics& physics = Physics::of(world);
    // Built once outside the loop, so the timing leaves out the making of vertices and covers the
    // object, its collider and the destroy call.
    auto mesh = piece(0);
    for (auto _ : state) {
        auto& go = world.createObject("piece");
        go.addComponent<MeshCollider>().sharedMesh = mesh;
        physics.syncTransforms();  // builds the shape with its edge information
        world.destroy(go);
    }
}
BENCHMARK(GroundPieceBuild)->Unit(benchmark::kMicrosecond);

// No frame runs inside the loop, so the cart stays where the settling left it and every ray starts
// from the same point.
void GroundRay(benchmark::State& state) {
    Track track;
    Physics& physics = Physics::of(track.world);
    for (auto _ : state) {
        auto hit = physics.raycast(track.cart->transform().position(), Vector3::down());
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(GroundRay)->Unit(benchmark::kMicrosecond);

}  // namespace
