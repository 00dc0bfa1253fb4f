#pragma once
// A small play scene for the cart: the run's tuning, a combo manager with a tiny combo table
// and a tally that records what it is paid, ground on the "terrain" layer tagged "floor",
// props as trigger boxes, scripted input, and the cart itself laid out as the game lays it
// out: a holder turned 90 degrees about y carrying the body, with its box, rigid body, four
// wheels, the ray origin and the effect objects.
#include <cmath>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/World.h"
#include "progress/Achieve.h"
#include "progress/SGamePackageSaveNew.h"
#include "ride/AnimatorCharacteres.h"
#include "ride/ComboManager.h"
#include "ride/DataGame.h"
#include "ride/MeshPiece.h"
#include "ride/MovementCar.h"
#include "ride/RideCues.h"
#include "ride/recollectNuts.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/engine/platform/TempFolder.h"
#include "engine/platform/Storage.h"

namespace cart_test {

// A tally that remembers every payment.
class NutsSpy : public recollectNuts {
public:
    std::vector<int> paid;
    void addCoins(int coins) override { paid.push_back(coins); }
};

// Points for a plain jump and for each turn class, one rider aboard.
inline std::shared_ptr<CombosData> turnTable() {
    using CE = ComboEnum;
    auto t = std::make_shared<CombosData>();
    auto row = [](std::string name, std::vector<CE> tricks, int points) {
        return CombosData::Combo{std::move(name), std::move(tricks), {}, points, points, points};
    };
    t->withoutPose = {row("jump", {CE::CE_JUMP}, 10),
                      row("jump_180", {CE::CE_JUMP, CE::CE_TURN_180}, 20),
                      row("jump_360", {CE::CE_JUMP, CE::CE_TURN_360}, 40),
                      row("jump_540", {CE::CE_JUMP, CE::CE_TURN_540}, 70),
                      row("jump_720", {CE::CE_JUMP, CE::CE_TURN_720}, 110)};
    return t;
}

// The counters the cart advances, held by one probe achievement.
inline const std::vector<std::string>& probedCounters() {
    static const std::vector<std::string> names = {"degrees", "turns",   "poses",    "getWado",
                                                   "getTuli", "loseWado", "loseTuli"};
    return names;
}

class CartScene : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;

    TempFolder saveFolder;  // the save the ride writes (a caught key, a closed hint) goes here
    engine::World world;
    engine::Physics& physics = engine::Physics::of(world);
    engine::ScriptedInputSource* input = nullptr;
    DataGame* data = nullptr;
    ComboManager* combos = nullptr;
    NutsSpy* nuts = nullptr;
    Achieve* achieve = nullptr;
    long frames = 0;

    engine::GameObject* holder = nullptr;
    engine::GameObject* body = nullptr;
    engine::Transform* centre = nullptr;
    MovementCar* car = nullptr;
    engine::Rigidbody* rb = nullptr;
    AnimatorCharacteres* riders = nullptr;
    std::array<engine::WheelCollider*, 4> wheels{};
    engine::GameObject* streaks = nullptr;
    engine::GameObject* flames = nullptr;
    engine::ParticleSystem* mud = nullptr;
    engine::ParticleSystem* sparks = nullptr;
    engine::ParticleSystem* sparks2 = nullptr;
    engine::ParticleSystem* dust = nullptr;
    // The knocks' cues: the camera's pivot, the cart's model, the star burst and the dizzy stars.
    RideCues* cues = nullptr;
    CameraShake* shake = nullptr;
    engine::Transform* model = nullptr;
    engine::ParticleSystem* stars = nullptr;
    engine::GameObject* dizzy = nullptr;

    void SetUp() override {
        // The content alone, without the generated sound clips: the cart's sounds need not be
        // heard here, and loading them would cost each scene more than the scene itself.
        world.setService(std::make_unique<engine::Resources>(std::filesystem::path(KIPU_SOURCE_DIR) / "content"));
        world.storage().setFolder(saveFolder.path());
        auto source = std::make_unique<engine::ScriptedInputSource>();
        input = source.get();
        engine::InputSystem::of(world).setSource(std::move(source));

        data = &world.createObject("DataGame").addComponent<DataGame>();
        ASSERT_TRUE(data->loadTuningResource("tuning/datagame"));
        world.build([&] {
            nuts = &world.createObject("Nuts").addComponent<NutsSpy>();
            combos = &world.createObject("ComboManager").addComponent<ComboManager>();
            combos->data = turnTable();
        });
        // The record defines the run's states (and drops every achievement) when it is made.
        SGamePackageSaveNew::GetInstance();
        achieve = Achieve::GetInstance();
        achieve->defineAchievement("Probe", "", {});
        for (const std::string& name : probedCounters())
            achieve->defineCounter("Probe", name, 0, Counter::ACTIVE_IF_GREATER_THAN, 1e9f);
    }

    float counter(const std::string& name) const {
        engine::OrderedMap<std::string, float> values;
        achieve->getAchievementValues("Probe", values);
        return values.at(name);
    }

    // --- the track ----------------------------------------------------------------------------

    // Ground along x at y = slope * x, from x0 on, tagged and layered as the terrain's top.
    engine::GameObject& ground(float slope = 0, float x0 = -50, int quads = 100, float step = 10) {
        auto& go = world.createObject("Top");
        go.setTag("floor");
        go.setLayer(MeshPiece::TerrainLayer(world));
        go.addComponent<engine::MeshCollider>().sharedMesh = physics_test::stripMesh(quads, step, 8, slope, x0);
        return go;
    }

    // A box on the track: a trigger (mud, obstacles, riders) or solid.
    engine::GameObject& prop(const std::string& name, const std::string& tag, engine::Vector3 centre,
                             engine::Vector3 size, bool trigger = true) {
        auto& go = world.createObject(name);
        go.setTag(tag);
        go.transform().setPosition(centre);
        auto& box = go.addComponent<engine::BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return go;
    }

    // --- the cart -----------------------------------------------------------------------------

    // The cart with its ray origin (its body's centre) at `at`; on flat ground its wheels hold
    // it 1.1 above the ground.
    void makeCart(engine::Vector3 at = {0, 1.1f, 0}, bool kinematic = false) {
        using engine::Vector3;
        world.build([&] {
            holder = &world.createObject("Car");
            holder->transform().setPosition(at);
            holder->transform().setEulerAngles({0, 90, 0});
            body = &world.createObject("CarBody", &holder->transform());
            body->setTag("Player");
            // The cart's own box must not stop its ground ray.
            body->setLayer(engine::Physics::kIgnoreRaycastLayer);
            // One volume meets what lies on the track, reaching down to the ground; the wheels
            // carry the cart.
            auto& contacts = body->addComponent<engine::BoxCollider>();
            contacts.isTrigger = true;
            contacts.size = {1.2f, 2, 2.4f};
            contacts.center = {0, -0.4f, 0};
            rb = &body->addComponent<engine::Rigidbody>();
            rb->setMass(100);
            rb->setConstraints(engine::RigidbodyConstraints::FreezeRotation);
            rb->setIsKinematic(kinematic);
            body->addComponent<engine::AudioSource>();
            riders = &body->addComponent<AnimatorCharacteres>();
            centre = &world.createObject("centerMass", &body->transform()).transform();
            auto& container = world.createObject("WheelColliders", &body->transform());
            const std::array<Vector3, 4> mounts = {Vector3{-0.5f, -0.65f, 0.8f}, Vector3{-0.5f, -0.65f, -0.8f},
                                                   Vector3{0.5f, -0.65f, 0.8f}, Vector3{0.5f, -0.65f, -0.8f}};
            std::array<engine::Transform*, 4> shown{}, axles{};
            for (std::size_t i = 0; i < 4; ++i) {
                auto& w = world.createObject("wheel" + std::to_string(i), &container.transform());
                w.transform().setLocalPosition(mounts[i]);
                wheels[i] = &w.addComponent<engine::WheelCollider>();
                wheels[i]->radius = 0.3f;
                wheels[i]->suspensionDistance = 0.3f;
                axles[i] = &world.createObject("axis" + std::to_string(i), &body->transform()).transform();
                shown[i] = &world.createObject("tyre" + std::to_string(i), axles[i]).transform();
            }
            auto shownWhenOn = [&](const char* name) {
                auto& fx = world.createObject(name, &body->transform());
                fx.setActive(false);
                return &fx;
            };
            auto effect = [&](const char* name) {
                auto& ps = world.createObject(name, &body->transform()).addComponent<engine::ParticleSystem>();
                ps.playOnAwake = false;
                return &ps;
            };
            streaks = shownWhenOn("SpeedStreaks");
            flames = shownWhenOn("Thrusters");
            mud = effect("MudSplash");
            sparks = effect("Sparks");
            sparks2 = effect("Sparks2");
            dust = effect("Dust");

            car = &body->addComponent<MovementCar>();
            car->WheelFrontLeft = wheels[0];
            car->WheelBackLeft = wheels[1];
            car->WheelFrontRight = wheels[2];
            car->WheelBackRight = wheels[3];
            car->TransformFrontLeft = shown[0];
            car->TransformBackLeft = shown[1];
            car->TransformFrontRight = shown[2];
            car->TransformBackRight = shown[3];
            car->axisFrontLeft = axles[0];
            car->axisBackLeft = axles[1];
            car->axisFrontRight = axles[2];
            car->axisBackRight = axles[3];
            car->centerMass = centre;
            car->carTransForm = &body->transform();
            car->containerWheelColliders = &container.transform();
            car->particles = dust;
            car->particlesRope = sparks;
            car->particlesRope_2 = sparks2;
            car->particlesMud = mud;
            car->particlesSpeed = streaks;
            car->Thrusters = flames;

            shake = &world.createObject("CameraShake").addComponent<CameraShake>();
            model = &world.createObject("Model", &body->transform()).transform();
            stars = effect("ImpactStars");
            dizzy = shownWhenOn("DizzyStars");
            cues = &body->addComponent<RideCues>();
            ASSERT_TRUE(cues->loadContentFromResource());
            cues->cameraShake = shake;
            cues->model = model;
            cues->starBurst = stars;
            cues->dizzy = dizzy;
            car->cues = cues;
        });
    }

    // The start turbo over at once: the tests that need plain riding begin with it.
    void endStartTurbo() {
        car->cancelInvoke("stopInvencibilityPowerSpeed");
        car->stopInvencibilityPowerSpeed();
        data->RemovePowerUpOfType(DataGame::PT_TURBO_START);
    }

    // --- time and input -----------------------------------------------------------------------

    void run(int n) {
        for (int i = 0; i < n; ++i) {
            world.frame(kFrame);
            ++frames;
        }
    }
    void runSeconds(float seconds) { run(static_cast<int>(seconds * 60 + 0.5f)); }
    // Runs until `done` holds, at most `limit` frames; whether it came true.
    bool runUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            run(1);
        }
        return done();
    }

    // Events for the next frame.
    void keyDown() { input->at(frames, engine::InputEvent::keyDown(engine::KeyCode::Space)); }
    void keyUp() { input->at(frames, engine::InputEvent::keyUp(engine::KeyCode::Space)); }
    void tap() { input->press(frames, engine::KeyCode::Space); }
    void touchDown(engine::Vector2 at) { input->at(frames, engine::InputEvent::touchDown(0, at)); }
    void touchMove(engine::Vector2 at) { input->at(frames, engine::InputEvent::touchMove(0, at)); }
    void touchUp(engine::Vector2 at) { input->at(frames, engine::InputEvent::touchUp(0, at)); }

    float speed() const { return rb->velocity().magnitude(); }
    float height() const { return car->getDistanceFloor(); }
    // The vertical speed a push leaves a cart riding flat, once the speed control holds the
    // speed at minSpeed along the new direction.
    float heldAlong(float push) const {
        const float s = data->minSpeed();
        return push * s / std::hypot(s, push);
    }
    // What gravity takes off the vertical speed in one physics step.
    float fallInAStep() const { return data->forceDownImpulse() * engine::Time::fixedDeltaTime(); }
};

}  // namespace cart_test
