#pragma once
// The play scene's camera rig. The rig follows the cart at the tuning offset; the camera
// proper is a child whose local position, tilt and field of view are animated: it pulls back
// and tilts while the cart rises in a jump and comes back after it, rests farther back with
// more riders aboard, and swoops out and back for slow motion. The rig also carries two
// background layers that scroll with the cart's speed.
#include <functional>
#include <string_view>

#include "engine/core/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "ride/DataGame.h"

class MovementCamera : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> target;         // what the rig follows; the cart from cart set-up
    engine::Ref<engine::GameObject> movementCar;   // the cart; set by the cart
    engine::Ref<engine::Camera> cameraMain;        // the camera, a child of the rig
    float ZoomBulletTime = 15;                     // camera local z at the widest point of the swoop
    engine::Ref<engine::Rigidbody> rigidBody;      // the cart's body; its speed scrolls the backgrounds
    engine::Ref<engine::Transform> background1;
    engine::Ref<engine::Transform> background2;
    float background1Speed = 0;
    float background2Speed = 0;
    engine::Vector3 offSetBackground1;             // each layer's world position at start
    engine::Vector3 offSetBackground2;
    float tilingXBackground1 = 1;
    float tilingXBackground2 = 1;
    engine::Ref<engine::MeshRenderer> renderBackground1;
    engine::Ref<engine::MeshRenderer> renderBackground2;
    bool isUpdate = false;       // following is on
    bool isCameraChange = false; // the target changed at game over
    engine::Ref<DataGame> dataGame;
    float restTime = 0;            // seconds before the end of slow motion at which the camera starts back
    float distanceZoomCamera = 0;  // the rig's fixed z
    float velocityZoomOut = 0;     // the jump pull-back's step per 1/60 s
    bool back = false;             // the camera may return to its resting place
    float valueZoom = 0;           // resting depth for the riders aboard
    bool bulletTime = false;       // slow motion is running

    // Whether the cart is in the rising phase of a jump. Unset, the camera asks the cart it
    // follows (`movementCar`) for its Ascendent; a stand-in cart can answer here instead.
    std::function<bool()> carAscendent;

    MovementCamera();

    void start() override;
    void update() override;

    void cameraUpdate(bool enable) { isUpdate = enable; }
    // The resting depth for that many extra riders; another count keeps the current one.
    void changeZoom(int _numCharacteres);
    // Swoops out at once and back `incr` seconds after the slow motion's own end, less restTime.
    void startBulletTimeCamera(float incr);
    void stopBulletTimeCamera() { bulletTime = false; }
    // Game over: glides to the new target and stops following.
    void changeTarget(engine::Transform& newTarget);
    void backPosition() { back = true; }

    // Content values (ZoomBulletTime, the background speeds) from JSON text; see
    // content/actors/camera.json. A text that does not
    // read changes nothing and logs one line.
    bool loadContent(std::string_view text);
    bool loadContentFromResource(std::string_view path = kContentResource);
    static constexpr const char* kContentResource = "actors/camera";

private:
    engine::GameObject* cart() const;
    bool cartRising() const;
    void followJump(engine::Camera& camera, float dt);
    // Whether `lens` shows the whole cart; the ground straight below it.
    bool showsCart(const engine::Camera& lens) const;
    bool showsGroundBelow(const engine::Camera& lens) const;
    void scrollBackground(engine::Transform* layer, engine::Vector3 offset, float speed, float& tiling,
                          engine::MeshRenderer* renderer);
};
