// The cart of the play scene, laid out as the ride expects it: a holder turned 90 degrees
// about the vertical (the cart's local yaw 0 faces the way of travel) carrying the body, with
// its volume, rigid body, engine sound, four wheels, the ground ray's origin, the effects,
// the magnet and the model of the cart chosen in the garage; the riders sit in it.
#include <array>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/ModelBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "progress/permanentVariables.h"
#include "ride/AnimatorCharacteres.h"
#include "ride/MovementAliens.h"
#include "ride/MovementCamera.h"
#include "ride/Detector.h"
#include "ride/MovementCar.h"
#include "ride/ParticlesFloor.h"
#include "ride/ParticaleAnimator.h"
#include "ride/RideCues.h"
#include "ride/TerrainDisplayer.h"
#include "scenes/CartShadow.h"
#include "scenes/PlaySceneParts.h"

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr const char* kWheelNames[4] = {"WheelFrontLeft", "WheelBackLeft", "WheelFrontRight", "WheelBackRight"};

engine::ParticleSystem& effect(PlaySceneBuild& b, GameObject& body, const char* name) {
    auto& ps = b.world.createObject(name, &body.transform()).addComponent<engine::ParticleSystem>();
    ps.playOnAwake = false;
    dressEffect(b, ps);
    return ps;
}

GameObject& shownWhenOn(PlaySceneBuild& b, GameObject& body, const char* name) {
    GameObject& go = b.world.createObject(name, &body.transform());
    go.setActive(false);
    return go;
}

// The model of the cart chosen in the garage (the shopping cart when the choice has none).
GameObject* cartModel(PlaySceneBuild& b, GameObject& body) {
    const auto& models = b.values.cart.models;
    if (models.empty()) return nullptr;
    std::size_t chosen = static_cast<std::size_t>(permanentVariables::GetInstance()->getChooseCar());
    if (chosen >= models.size()) chosen = 0;
    return engine::ModelBuilder::of(b.world).load(models[chosen], &body.transform());
}

// The knocks the player sees and feels: a burst of stars at the cart, dizzy stars over it while
// it is stalled (playing on in real time, like the pause that may follow), the camera's jolt
// and the cart's model rocking.
RideCues& cues(PlaySceneBuild& b, GameObject& body, GameObject* model) {
    auto& c = body.addComponent<RideCues>();
    c.loadContentFromResource();
    c.cameraShake = b.cameraShake;
    if (model) c.model = model->transform();
    c.starBurst = effect(b, body, "ImpactStars");
    GameObject& dizzy = b.world.createObject("DizzyStars", &body.transform());
    auto& stars = dizzy.addComponent<engine::ParticleSystem>();
    dressEffect(b, stars);
    dizzy.addComponent<ParticaleAnimator>().particle = stars;
    dizzy.setActive(false);
    c.dizzy = dizzy;
    return c;
}

}  // namespace

MovementCar& buildPlayCart(PlaySceneBuild& b) {
    const PlaySceneValues::Cart& c = b.values.cart;
    engine::World& world = b.world;

    GameObject& holder = world.createObject("Car");
    holder.transform().setPosition(c.start);
    holder.transform().setEulerAngles({0, 90, 0});
    GameObject& body = world.createObject("CarBody", &holder.transform());
    body.setTag("Player");
    // The cart's own volume must not stop its ground ray.
    body.setLayer(engine::Physics::kIgnoreRaycastLayer);
    auto& contacts = body.addComponent<engine::BoxCollider>();
    contacts.isTrigger = true;
    contacts.size = c.volume.size;
    contacts.center = c.volume.center;
    auto& rb = body.addComponent<engine::Rigidbody>();
    rb.setMass(c.mass);
    // A side-scroller: the controller turns the cart itself, and it never leaves its line in
    // depth, whichever way its wheels face.
    rb.setConstraints(engine::RigidbodyConstraints::FreezeRotation | engine::RigidbodyConstraints::FreezePositionZ);
    body.addComponent<engine::AudioSource>();
    auto& riders = ordered(body.addComponent<AnimatorCharacteres>(), b.values, "AnimatorCharacteres");

    GameObject* model = cartModel(b, body);
    auto& centre = world.createObject("centerMass", &body.transform()).transform();
    auto& container = world.createObject("WheelColliders", &body.transform());
    std::array<engine::WheelCollider*, 4> wheels{};
    std::array<engine::Transform*, 4> shown{}, axles{};
    for (std::size_t i = 0; i < 4; ++i) {
        auto& w = world.createObject(kWheelNames[i], &container.transform());
        w.transform().setLocalPosition(c.wheelMounts[i]);
        wheels[i] = &w.addComponent<engine::WheelCollider>();
        wheels[i]->radius = c.wheelRadius;
        wheels[i]->suspensionDistance = c.suspensionDistance;
        axles[i] = &world.createObject(std::string("axis") + kWheelNames[i], &body.transform()).transform();
        shown[i] = model ? model->transform().find(kWheelNames[i]) : nullptr;
        if (!shown[i]) {
            // No model: a bare tyre resting at its mount.
            shown[i] = &world.createObject(std::string("tyre") + kWheelNames[i], axles[i]).transform();
            shown[i]->setLocalPosition(c.wheelMounts[i]);
        }
    }

    GameObject& magnet = shownWhenOn(b, body, "Magnet");
    magnet.setTag("Magnet");
    magnet.setLayer(engine::Physics::kIgnoreRaycastLayer);
    // A body of its own, so that what the catch volume meets is its own business and not
    // the cart's.
    magnet.addComponent<engine::Rigidbody>().setIsKinematic(true);
    auto& reach = magnet.addComponent<engine::SphereCollider>();
    reach.isTrigger = true;
    reach.radius = c.magnetCatchRadius;
    magnet.addComponent<Detector>();

    auto& car = ordered(body.addComponent<MovementCar>(), b.values, "MovementCar");
    // Front-left, back-left, front-right, back-right, as kWheelNames.
    engine::Ref<engine::WheelCollider> MovementCar::*const colliderSlots[4] = {
        &MovementCar::WheelFrontLeft, &MovementCar::WheelBackLeft, &MovementCar::WheelFrontRight,
        &MovementCar::WheelBackRight};
    engine::Ref<engine::Transform> MovementCar::*const tyreSlots[4] = {
        &MovementCar::TransformFrontLeft, &MovementCar::TransformBackLeft, &MovementCar::TransformFrontRight,
        &MovementCar::TransformBackRight};
    engine::Ref<engine::Transform> MovementCar::*const axleSlots[4] = {
        &MovementCar::axisFrontLeft, &MovementCar::axisBackLeft, &MovementCar::axisFrontRight,
        &MovementCar::axisBackRight};
    for (std::size_t i = 0; i < 4; ++i) {
        car.*colliderSlots[i] = wheels[i];
        car.*tyreSlots[i] = shown[i];
        car.*axleSlots[i] = axles[i];
    }
    car.centerMass = centre;
    car.carTransForm = body.transform();
    car.containerWheelColliders = container.transform();
    car.particles = effect(b, body, "Dust");
    car.particles->gameObject().addComponent<ParticlesFloor>();  // it rises from the ground
    car.particlesRope = effect(b, body, "Sparks");
    car.particlesRope_2 = effect(b, body, "Sparks2");
    car.particleMagnet = effect(b, body, "MagnetSparkle");
    car.particlesMud = effect(b, body, "MudSplash");
    // Streaks and flames play for as long as they are shown.
    GameObject& streaks = shownWhenOn(b, body, "SpeedStreaks");
    dressEffect(b, streaks.addComponent<engine::ParticleSystem>());
    car.particlesSpeed = streaks;
    GameObject& flames = shownWhenOn(b, body, "Thrusters");
    dressEffect(b, flames.addComponent<engine::ParticleSystem>());
    car.Thrusters = flames;
    car.gameObjectMagnet = magnet;
    car.containerCamera = b.chaseCamera;
    car.terrain = b.track;
    car.aliensAnimation = b.aliens;
    car.cues = cues(b, body, model);

    buildPlayRiders(b, body, riders);

    // The shadow lies on the ground, apart from the cart.
    GameObject& shadow = looks(b, "CartShadow", nullptr);
    auto& blot = shadow.addComponent<CartShadow>();
    blot.car = car;
    blot.blot = shadow.getComponentInChildren<engine::MeshRenderer>(true);
    return car;
}
