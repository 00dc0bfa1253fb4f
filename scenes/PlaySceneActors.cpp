// The actors around the cart: the chase camera, the aliens behind it, the power-up manager
// with the magnet and slow motion, and one pickup per power-up that may appear on the track.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/ModelBuilder.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleLooks.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "ride/AlienController.h"
#include "ride/BulletTime.h"
#include "ride/CameraShake.h"
#include "ride/DataGame.h"
#include "ride/Magnetism.h"
#include "ride/ManagerPowerUps.h"
#include "ride/MovementAliens.h"
#include "ride/MovementBackgrounds.h"
#include "ride/MovementCamera.h"
#include "ride/activePowerUp.h"
#include "ride/recollectNuts.h"
#include "scenes/PlaySceneParts.h"

using engine::GameObject;

// Builds the chain rig, shake pivot, camera, and leaves them in the shared build. The aliens and
// the slow motion take chaseCamera from there, so this has to run before buildPlayActors.
void buildPlayCamera(PlaySceneBuild& b) {
    b.cameraRig = &b.world.createObject("CameraRig");
    b.cameraRig->transform().setPosition(b.dataGame.offset());
    b.cameraRig->transform().setEulerAngles(b.values.cameraRigAngles);
    // The camera hangs from a pivot that only a knock moves, so the rig's rules keep the
    // camera's own place.
    GameObject& pivot = b.world.createObject("CameraShake", &b.cameraRig->transform());
    b.cameraShake = &pivot.addComponent<CameraShake>();
    b.camera = &b.world.createObject("Main Camera", &pivot.transform());
    b.camera->setTag("MainCamera");
    auto& lens = b.camera->addComponent<engine::Camera>();
    lens.fieldOfView = b.values.cameraFieldOfView;
    auto& chase = ordered(b.cameraRig->addComponent<MovementCamera>(), b.values, "MovementCamera");
    chase.loadContentFromResource();
    chase.cameraMain = lens;
    b.chaseCamera = &chase;

    // Two layers drawn behind everything, kept at their distance from the rig.
    GameObject& sky = looks(b, "CameraBackgrounds", nullptr);
    // The sky object has no parent, unlike the layers below, so it does not move with the rig by
    // itself; MovementCamera is given its two parts. A part that the model lacks leaves its field
    // untouched.
    if (engine::Transform* t = sky.transform().find("BackgroundSky")) chase.background1 = *t;
    if (engine::Transform* t = sky.transform().find("BackgroundGlow")) chase.background2 = *t;

    // Five layers behind the track that travel with the rig and scroll their textures.
    GameObject& layers = looks(b, "Backgrounds", &b.cameraRig->transform());
    auto& scroller = layers.addComponent<MovementBackgrounds>();
    // Two tables of pointers let one loop fill the numbered fields. Index 0 stands for
    // "background1" and background1Speed, index 4 for "background5" and background5Speed, so both
    // tables must keep the same order.
    engine::Ref<engine::Transform>* slots[MovementBackgrounds::kLayers] = {
        &scroller.background1, &scroller.background2, &scroller.background3, &scroller.background4,
        &scroller.background5};
    float* speeds[MovementBackgrounds::kLayers] = {&scroller.background1Speed, &scroller.background2Speed,
                                                   &scroller.background3Speed, &scroller.background4Speed,
                                                   &scroller.background5Speed};
    for (int n = 0; n < MovementBackgrounds::kLayers; ++n) {
        if (engine::Transform* t = layers.transform().find("background" + std::to_string(n + 1))) *slots[n] = *t;
        // The list of speeds may be shorter than the number of layers. Three speeds set layers 1
        // to 3, and layers 4 and 5 keep the component's own; entries beyond the last layer are not
        // read.
        if (static_cast<std::size_t>(n) < b.values.parallaxSpeeds.size())
            *speeds[n] = b.values.parallaxSpeeds[static_cast<std::size_t>(n)];
    }
}

// Loads the model that the scene values give for this name. With no entry, or a model that does
// not load, it creates an empty object instead, so callers can always add components to the
// result. Either way the object ends up with the name asked for.
GameObject& looks(PlaySceneBuild& b, const std::string& object, engine::Transform* parent) {
    const PlaySceneValues::Model* model = b.values.modelOf(object);
    GameObject* go = model ? engine::ModelBuilder::of(b.world).load(model->model, parent) : nullptr;
    if (!go) go = &b.world.createObject(object, parent);
    go->setName(object);
    // Multiplies the scale the model came with and does not replace it: a model loaded at 2 with a
    // value of 1.5 ends at 3.
    if (model && model->scale != 1) go->transform().setLocalScale(go->transform().localScale() * model->scale);
    return *go;
}

// The look is chosen by the name of the effect's object, so the object must have its final name
// before this call. Without a look there is a warning and the effect stays in the scene.
void dressEffect(PlaySceneBuild& b, engine::ParticleSystem& effect) {
    const std::string& name = effect.gameObject().name();
    if (!b.effects || !b.effects->apply(name, effect))
        engine::log::warning("PlayScene: no look for the particle effect \"{}\"", name);
}

namespace {

// The group: its catch volume (tag "Aliens"), the aliens themselves, and the effects that
// die away when they have the cart.
void aliens(PlaySceneBuild& b) {
    const PlaySceneValues::Aliens& a = b.values.aliens;
    GameObject& group = b.world.createObject("Aliens");
    group.setTag("Aliens");
    // Keeps ordinary raycasts from hitting the large catch volume, which is there for trigger
    // contacts.
    group.setLayer(engine::Physics::kIgnoreRaycastLayer);
    group.transform().setPosition(a.start);
    auto& volume = group.addComponent<engine::BoxCollider>();
    volume.size = a.volume.size;
    volume.center = a.volume.center;
    volume.isTrigger = true;
    for (int i = 0; i < a.models; ++i) {
        GameObject& alien = looks(b, "Alien", &group.transform());
        // Every alien is loaded under the plain name "Alien", the key of its model, and gets its
        // number only afterwards, counting from 1.
        alien.setName("Alien" + std::to_string(i + 1));
        // The first alien stands at the group's own place and the others line up behind it along
        // negative x: with a spacing of 2, three aliens stand at 0, -2 and -4.
        alien.transform().setLocalPosition({-a.spacing * static_cast<float>(i), 0, 0});
        auto& animator = alien.addComponent<engine::Animator>();
        animator.loadController("anim/alien");
        alien.addComponent<AlienController>().animatorAlien = animator;
    }
    GameObject& effects = b.world.createObject("Particles", &group.transform());
    dressEffect(b, b.world.createObject("Alien01", &effects.transform()).addComponent<engine::ParticleSystem>());
    auto& chase = ordered(group.addComponent<MovementAliens>(), b.values, "MovementAliens");
    chase.loadContentFromResource();
    // The parent object is handed over and not the single effect, so an effect added below
    // "Particles" is covered without a change here.
    chase.particles = effects;
    // Both are read from the shared build at this moment, so a step that set them later would not
    // reach the aliens. buildPlayCamera sets chaseCamera.
    chase.warningScript = b.alienWarning;
    chase.cameraScript = b.chaseCamera;
    b.aliens = &chase;
}

void powerUps(PlaySceneBuild& b) {
    GameObject& managerObject = b.world.createObject("ManagerPowerUps");
    auto& magnet = managerObject.addComponent<Magnetism>();
    magnet.distanceMagnetism = b.values.powerUps.magnetRadius;
    magnet.speedObj = b.values.powerUps.magnetPullStep;
    auto& slowMotion = managerObject.addComponent<BulletTime>();
    slowMotion.containerCamera = b.chaseCamera;
    auto& manager = ordered(managerObject.addComponent<ManagerPowerUps>(), b.values, "ManagerPowerUps");
    manager.loadContentFromResource();
    // The link runs from the nuts' component to the manager, and is skipped when no earlier step
    // has put that component in the shared build.
    if (b.nuts) b.nuts->managerPowerUp = manager;

    // A type that should appear on the track must be listed here and be in the catalogue as well;
    // being in only one of them gives no pickup.
    for (DataGame::powerUpType type : {DataGame::PT_TURBO_INVENCIBILITY, DataGame::PT_BULLET_TIME, DataGame::PT_MAGNETISM}) {
        auto entry = b.dataGame.getPowerUp(type);
        if (!entry) continue;  // not in the catalogue: never placed
        GameObject& pickup = b.world.createObject(std::string("Pickup ") + DataGame::powerUpTypeName(type));
        pickup.setLayer(engine::Physics::kIgnoreRaycastLayer);
        auto& volume = pickup.addComponent<engine::SphereCollider>();
        volume.isTrigger = true;
        volume.radius = b.values.powerUps.pickupRadius;
        // The model is looked up by the pickup's full name, "Pickup " followed by the type's name,
        // so the scene values must use that key. The child is renamed once it is loaded.
        looks(b, pickup.name(), &pickup.transform()).setName("Model");
        auto& p = pickup.addComponent<activePowerUp>();
        p.type = type;
        // The track and the sparkle are copied from the shared build now, so the steps that
        // provide them have to come before this one.
        p.terrain = b.track;
        p.ps = b.nutSparkle;
        // The pickup has been given no place on the track yet. Left active, it would stand where
        // it was created with a working trigger, so it is switched off before the catalogue entry
        // receives it.
        pickup.setActive(false);
        entry->setPickup(&pickup);
    }
}

}  // namespace

// Needs the camera and the track in the shared build already. In return it leaves the alien group
// in b.aliens for the steps that follow.
void buildPlayActors(PlaySceneBuild& b) {
    aliens(b);
    powerUps(b);
}
