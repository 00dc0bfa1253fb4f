#pragma once
// Small scenes for the physics tests: boxes, ground meshes and a component that records the
// trigger messages its object receives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace physics_test {

// Appends "enter <receiver> <other collider's object>" / "exit ..." to a shared log.
class TriggerLog final : public engine::Behaviour {
public:
    explicit TriggerLog(std::vector<std::string>* log) : log_(log) {}
    void onTriggerEnter(engine::Collider& other) override { log_->push_back("enter " + name() + " " + other.name()); }
    void onTriggerExit(engine::Collider& other) override { log_->push_back("exit " + name() + " " + other.name()); }

private:
    std::vector<std::string>* log_;
};

inline void expectNear(engine::Vector3 a, engine::Vector3 b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// A strip of ground along x: `quads` quads of width `step`, depth `depth` (centred on z = 0),
// two triangles each, wound clockwise seen from above, at height y = slope * x.
inline std::shared_ptr<engine::Mesh> stripMesh(int quads, float step, float depth, float slope, float x0 = 0) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "strip";
    for (int i = 0; i <= quads; ++i) {
        float x = x0 + static_cast<float>(i) * step;
        mesh->vertices.push_back({x, slope * x, -depth / 2});
        mesh->vertices.push_back({x, slope * x, depth / 2});
    }
    for (int i = 0; i < quads; ++i) {
        int a = 2 * i, b = 2 * i + 1, c = 2 * i + 2, d = 2 * i + 3;
        // (a -> b -> c) seen from +y: front (back) to (front) to the next column: clockwise.
        mesh->triangles.insert(mesh->triangles.end(), {a, b, c, c, b, d});
    }
    return mesh;
}

class PhysicsTest : public ::testing::Test {
public:
    // Before the world: objects torn down with it may still send their last messages.
    std::vector<std::string> log;
    engine::World world;
    engine::Physics& physics = engine::Physics::of(world);

    float dt() { return world.timeState().fixedDeltaTime; }
    // One frame per physics step.
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.frame(dt());
    }

    engine::GameObject& box(const std::string& name, engine::Vector3 position, engine::Vector3 size = engine::Vector3::one(),
                            engine::Transform* parent = nullptr) {
        auto& go = world.createObject(name, parent);
        go.transform().setPosition(position);
        go.addComponent<engine::BoxCollider>().size = size;
        return go;
    }

    engine::GameObject& ground(const std::string& name, std::shared_ptr<engine::Mesh> mesh) {
        auto& go = world.createObject(name);
        go.addComponent<engine::MeshCollider>().sharedMesh = std::move(mesh);
        return go;
    }
};

}  // namespace physics_test
