#pragma once
// Small run scenes for the camera, alien, power-up and nut tests: a fresh world with flat
// ground on the layer "terrain", a stand-in cart tagged "Player" whose body moves at a
// constant velocity, and a tuning singleton with a short catalogue.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "progress/SGamePackageSaveNew.h"
#include "ride/DataGame.h"

namespace run_test {

constexpr int kTerrainLayer = 8;

// Stands in for the cart's controller: records the operations the actors call on it by name
// and keeps its body at a constant velocity, as the cart's speed control does.
class CartStandIn : public engine::Behaviour {
public:
    engine::Vector3 velocity;
    bool Ascendent = false;
    std::vector<std::string> calls;  // "name" or "name arg"

    CartStandIn() {
        expose("startInvencibilityPowerSpeed", &CartStandIn::startInvencibilityPowerSpeed);
        expose("stopInvencibilityPowerSpeed", &CartStandIn::stopInvencibilityPowerSpeed);
    }
    void startInvencibilityPowerSpeed(int type) { calls.push_back("startInvencibilityPowerSpeed " + std::to_string(type)); }
    void stopInvencibilityPowerSpeed() { calls.push_back("stopInvencibilityPowerSpeed"); }
    void fixedUpdate() override {
        if (auto* rb = getComponent<engine::Rigidbody>()) rb->setVelocity(velocity);
    }
};

class RunActorsTest : public ::testing::Test {
public:
    engine::World world;
    engine::Physics& physics = engine::Physics::of(world);
    SGamePackageSaveNew* save = nullptr;
    DataGame* dataGame = nullptr;

    RunActorsTest() {
        world.defineLayer(kTerrainLayer, "terrain");
        save = SGamePackageSaveNew::GetInstance();
        dataGame = &world.createObject("DataGame").addComponent<DataGame>();
        // Deliberately different from the shipped tuning, so that the tests read what they set.
        EXPECT_TRUE(dataGame->loadTuning(R"({
          "baseData": {"minSpeed": 45, "nutsValue": 100, "offSet": [12, 4, -38], "zoom": -18,
                       "zoomCharacter_1": -5, "zoomCharacter_2": -10},
          "PowerUpsTypes": [
            {"type": "PT_TURBO_INVENCIBILITY", "timer": 5, "removeTimer": [4, 5, 6],
             "spawnTimer": [30, 20, 10], "spawnPosition": [3, 6], "isFixedPosition": false,
             "modifications": {"minSpeed": 20}},
            {"type": "PT_BULLET_TIME", "timer": 6, "removeTimer": [4, 6, 8],
             "spawnTimer": [35, 25, 15], "spawnPosition": [7, 7], "bulletTime": [0.5, 0.4, 0.25],
             "isFixedPosition": true},
            {"type": "PT_MAGNETISM", "timer": 8, "removeTimer": [8, 10, 12],
             "spawnTimer": [25, 20, 15], "spawnPosition": [2, 4, 6], "isFixedPosition": true},
            {"type": "PT_TURBO_INVENCIBILITY_TURNCAR", "timer": 2, "removeTimer": [2, 2, 2],
             "spawnTimer": [0, 0, 0]}
          ]})"));
    }

    float step() { return world.timeState().fixedDeltaTime; }
    // Frames of one physics step each, so that every frame runs exactly one step.
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.frame(step());
    }
    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) world.frame(dt);
    }
    void seconds(float s, float dt = 1.0f / 60) { frames(static_cast<int>(s / dt + 0.5f), dt); }

    // Flat ground at height y from x0 to x1 on the layer "terrain".
    engine::GameObject& ground(float x0 = -1000, float x1 = 5000, float y = 0) {
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->vertices = {{x0, y, -20}, {x0, y, 20}, {x1, y, -20}, {x1, y, 20}};
        mesh->triangles = {0, 1, 2, 2, 1, 3};  // clockwise seen from above
        auto& go = world.createObject("ground");
        go.setLayer(kTerrainLayer);
        go.addComponent<engine::MeshCollider>().sharedMesh = std::move(mesh);
        return go;
    }

    // The cart: tagged "Player", a body without gravity moving at `velocity`, with a trigger
    // volume of its own (it pushes nothing).
    engine::GameObject& cart(engine::Vector3 position, engine::Vector3 velocity) {
        auto& go = world.createObject("Car");
        go.setTag("Player");
        go.transform().setPosition(position);
        auto& rb = go.addComponent<engine::Rigidbody>();
        rb.setUseGravity(false);
        rb.setVelocity(velocity);
        auto& volume = go.addComponent<engine::BoxCollider>();
        volume.size = {3, 2, 2};
        volume.isTrigger = true;
        go.addComponent<CartStandIn>().velocity = velocity;
        return go;
    }
    CartStandIn& controller(engine::GameObject& car) { return *car.getComponent<CartStandIn>(); }

    // A prop standing on the track: a tagged object with a box trigger.
    engine::GameObject& prop(const std::string& name, const std::string& tag, engine::Vector3 at) {
        auto& go = world.createObject(name);
        go.setTag(tag);
        go.transform().setPosition(at);
        go.addComponent<engine::BoxCollider>().isTrigger = true;
        return go;
    }

    void buy(int turbo, int bulletTime, int magnet) {
        save->turboLevel = turbo;
        save->bulletTimeLevel = bulletTime;
        save->magnetLevel = magnet;
    }
};

}  // namespace run_test
