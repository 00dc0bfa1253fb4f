#include "ride/MovementCamera.h"

#include <algorithm>
#include <cmath>

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "ride/ActorContent.h"
#include "ride/FramingMeter.h"
#include "ride/MovementCar.h"
#include "services/SceneNames.h"
#include "services/STweenManager.h"

namespace {

// Field of view while the cart rises and at rest.
constexpr float kRisingFieldOfView = 75;
constexpr float kRestingFieldOfView = 60;
constexpr float kSwoopSeconds = 0.9f;
constexpr float kSwoopX = -18;
// The jump pull-back was tuned as a step per frame at this rate; it now runs on the frame's
// time, so a slow or uneven frame rate pulls back as far in the same seconds.
constexpr float kTunedFrameRate = 60;
// How fast the camera heads back when the cart has left the picture (share of the way a second).
constexpr float kRecoverRate = 3;
// How far inside the picture's edges the cart's middle must stay (share of the picture).
constexpr float kCartMargin = 0.12f;
// At the catch the rig glides this much nearer the caught riders, keeping at least the second
// figure of depth between them.
constexpr float kGameOverCloseIn = 20;
constexpr float kGameOverNearest = 10;

}  // namespace

MovementCamera::MovementCamera() {
    expose("backPosition", &MovementCamera::backPosition);
    expose("cameraUpdate", &MovementCamera::cameraUpdate);
    expose("changeZoom", &MovementCamera::changeZoom);
    expose("startBulletTimeCamera", &MovementCamera::startBulletTimeCamera);
    expose("stopBulletTimeCamera", &MovementCamera::stopBulletTimeCamera);
}

engine::GameObject* MovementCamera::cart() const {
    if (engine::GameObject* car = movementCar.get()) return car;
    if (engine::Transform* t = target.get()) return &t->gameObject();
    return engine::GameObject::FindWithTag("Player");
}

bool MovementCamera::cartRising() const {
    if (carAscendent) return carAscendent();
    engine::GameObject* car = movementCar.get();
    const MovementCar* controller = car ? car->getComponent<MovementCar>() : nullptr;
    return controller && controller->Ascendent;
}

void MovementCamera::start() {
    if (engine::Transform* b = background1.get()) {
        offSetBackground1 = b->position();
        if (!renderBackground1) renderBackground1 = b->gameObject().getComponent<engine::MeshRenderer>();
    }
    if (engine::Transform* b = background2.get()) {
        offSetBackground2 = b->position();
        if (!renderBackground2) renderBackground2 = b->gameObject().getComponent<engine::MeshRenderer>();
    }
    tilingXBackground1 = 1;
    tilingXBackground2 = 1;

    if (!dataGame) dataGame = DataGame::GetInstance();
    if (engine::GameObject* car = cart()) rigidBody = car->getComponent<engine::Rigidbody>();
    distanceZoomCamera = dataGame->offset().z;

    // The main menu shows the track behind its panels with the camera held; everywhere else the
    // camera follows the cart from the start.
    if (engine::World::current().activeScene().name() != sceneNameOf(SN_INTRO)) isUpdate = true;
}

void MovementCamera::update() {
    if (!isUpdate) return;
    engine::Transform* followed = target.get();
    DataGame* dg = dataGame.get();
    if (!followed || !dg) return;

    const engine::Vector3 offset = dg->offset();
    const engine::Vector3 t = followed->position();
    transform().setPosition({t.x + offset.x, t.y + offset.y, distanceZoomCamera});

    if (!bulletTime)
        if (engine::Camera* cam = cameraMain.get()) followJump(*cam, engine::Time::deltaTime());

    scrollBackground(background1.get(), offSetBackground1, background1Speed, tilingXBackground1,
                     renderBackground1.get());
    scrollBackground(background2.get(), offSetBackground2, background2Speed, tilingXBackground2,
                     renderBackground2.get());
}

void MovementCamera::followJump(engine::Camera& lens, float dt) {
    engine::Transform& camera = lens.transform();
    const bool rising = cartRising();
    if (rising) {
        // Pull back by a growing step until the depth limit; at or beyond it, hold.
        if (camera.localPosition().z > dataGame->zoom()) {
            cancelInvoke("backPosition");
            back = false;
            const bool groundBefore = showsGroundBelow(lens);
            const engine::Vector3 p = camera.localPosition();
            const engine::Vector3 anglesBefore = camera.localEulerAngles();
            const float velocityBefore = velocityZoomOut;
            const float fieldOfViewBefore = lens.fieldOfView;
            // In tuned frames: 1 at the tuned rate, 0 while the game is paused.
            const float frames = dt * kTunedFrameRate;
            velocityZoomOut -= 0.004f * frames;
            const float step = velocityZoomOut * frames;
            camera.setLocalPosition({p.x - step / 1.5f, p.y + step / 1.5f, p.z + step});
            engine::Vector3 angles = anglesBefore;
            angles.x += 20 * engine::Mathf::Clamp01(0.3f * dt);
            camera.setLocalEulerAngles(angles);
            lens.fieldOfView = engine::Mathf::Lerp(lens.fieldOfView, kRisingFieldOfView, 0.3f * dt);
            // Going down and tilting further down, a long rise would carry the cart out of the
            // top of the picture, and the ground it will land on with it: the camera holds
            // where it still shows the cart, and the ground below when it showed it.
            if (!showsCart(lens) || (groundBefore && !showsGroundBelow(lens))) {
                camera.setLocalPosition(p);
                camera.setLocalEulerAngles(anglesBefore);
                lens.fieldOfView = fieldOfViewBefore;
                velocityZoomOut = velocityBefore;
            }
        }
    } else if (back) {
        velocityZoomOut = 0;
        camera.setLocalPosition(
            engine::Vector3::Lerp(camera.localPosition(), {-valueZoom, 0, valueZoom}, engine::Mathf::Clamp01(1.5f * dt)));
        camera.setLocalEulerAngles(engine::Vector3::Slerp(camera.localEulerAngles(), engine::Vector3::zero(), 1.5f * dt));
        lens.fieldOfView = engine::Mathf::Lerp(lens.fieldOfView, kRestingFieldOfView, 1.5f * dt);
    } else if (!isInvoking("backPosition")) {
        // Once: a return asked for on every frame would pile up one pending call per frame.
        invoke("backPosition", 0.5f);
    }
    // Pulled back, the cart can still leave the picture (riders aboard or a power-up move the
    // rig, the cart spins): the camera then heads for its resting place until it shows the cart.
    if (!showsCart(lens)) {
        const float k = engine::Mathf::Clamp01(kRecoverRate * dt);
        camera.setLocalPosition(engine::Vector3::Lerp(camera.localPosition(), {-valueZoom, 0, valueZoom}, k));
        camera.setLocalEulerAngles(engine::Vector3::Slerp(camera.localEulerAngles(), engine::Vector3::zero(), k));
    }
}

bool MovementCamera::showsCart(const engine::Camera& lens) const {
    const engine::Transform* followed = target.get();
    if (!followed) return true;
    // The cart's middle well inside the picture: the whole cart, riders and wheels, with it.
    const engine::Vector3 v = lens.worldToViewportPoint(followed->position());
    return v.z > lens.nearClipPlane && v.x >= kCartMargin && v.x <= 1 - kCartMargin && v.y >= kCartMargin &&
           v.y <= 1 - kCartMargin;
}

bool MovementCamera::showsGroundBelow(const engine::Camera& lens) const {
    const engine::Transform* followed = target.get();
    if (!followed) return true;
    const auto below = engine::Physics::get().raycast(followed->position(), {0, -1, 0}, engine::Physics::kInfinity,
                                                      engine::Physics::kDefaultRaycastLayers,
                                                      engine::QueryTriggers::Ignore);
    return !below || FramingMeter::inView(lens, below->point);
}

void MovementCamera::scrollBackground(engine::Transform* layer, engine::Vector3 offset, float speed, float& tiling,
                                      engine::MeshRenderer* renderer) {
    if (!layer) return;
    const engine::Vector3 rig = transform().position();
    layer->setPosition({rig.x + offset.x, rig.y + offset.y, offset.z});
    const float cartSpeed = rigidBody ? rigidBody->velocity().magnitude() : 0.0f;
    tiling += engine::Time::timeScale() * (cartSpeed * speed * 0.001f);
    if (renderer)
        if (auto material = renderer->material()) material->mainTextureOffset = {tiling, 1};
}

void MovementCamera::changeZoom(int _numCharacteres) {
    DataGame* dg = dataGame ? dataGame.get() : DataGame::GetInstance();
    switch (_numCharacteres) {
        case 0: valueZoom = 0; break;
        case 1: valueZoom = dg->zoomCharacter_1(); break;
        case 2: valueZoom = dg->zoomCharacter_2(); break;
        default: break;
    }
}

void MovementCamera::startBulletTimeCamera(float incr) {
    DataGame* dg = dataGame ? dataGame.get() : DataGame::GetInstance();
    bulletTime = true;
    if (valueZoom == 0)
        restTime = 0.9f;
    else if (valueZoom == dg->zoomCharacter_1())
        restTime = 0.75f;
    else if (valueZoom == dg->zoomCharacter_2())
        restTime = 0.85f;

    engine::Camera* lens = cameraMain.get();
    if (!lens) {
        engine::log::error("MovementCamera: no camera to swoop");
        return;
    }
    STweenManager* tw = STweenManager::GetInstance();
    engine::GameObject* cam = &lens->gameObject();
    tw->tweenMoveTo(cam, {kSwoopX, 0, ZoomBulletTime}, kSwoopSeconds, 0, STweenManager::ET_CUBIC_OUT, true);
    tw->tweenMoveTo(cam, {0, 0, valueZoom}, kSwoopSeconds, dg->bulletTimer() + incr - restTime,
                    STweenManager::ET_CUBIC_IN, true);
}

void MovementCamera::changeTarget(engine::Transform& newTarget) {
    const engine::Vector3 rig = transform().localPosition();
    // In by 20 toward the caught riders, but never nearer than kGameOverNearest: a camera that
    // rests nearer the track than 20 plus that would glide into the ground band and show only
    // the backdrop behind it.
    const float gap = newTarget.position().z - transform().position().z;
    const float closeIn = std::min(kGameOverCloseIn, std::max(0.0f, std::abs(gap) - kGameOverNearest));
    const float z = rig.z + (gap < 0 ? -closeIn : closeIn);
    STweenManager::GetInstance()->tweenMoveTo(&gameObject(), {newTarget.position().x + 5, rig.y, z}, 2.6f,
                                              0, STweenManager::ET_CUBIC_IN_OUT, true);
    target = newTarget;
    isUpdate = false;
    isCameraChange = true;
}

// --- content --------------------------------------------------------------------------

namespace {

struct CameraContent {
    MovementCamera* c;
    template <class V> void fields(V& v) {
        v("ZoomBulletTime", c->ZoomBulletTime);
        v("background1Speed", c->background1Speed);
        v("background2Speed", c->background2Speed);
    }
};

}  // namespace

bool MovementCamera::loadContent(std::string_view text) {
    return overlayActorContent(CameraContent{this}, text, "camera content");
}

bool MovementCamera::loadContentFromResource(std::string_view path) {
    return loadActorContent(path, "MovementCamera", [this](std::string_view text) { return loadContent(text); });
}
