/*
 * Keeps a rider on the cart and drops it to the floor at a crash. update() copies the cart's place
 * first and measures the floor from there, so pointFloor is ready when Crash() needs it.
 */
#include "ride/PassengerController.h"

#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"

void PassengerController::start() {
    // Read before the lift below, or the seat height would include it.
    offsetY = transform().localPosition().y;
    followCar = true;
    transform().translate(engine::Vector3(0, kHiddenLift, 0), engine::Space::World);
    hit = engine::RaycastHit{};
}

void PassengerController::update() {
    if (followCar) followTheCart();
    measureFloor();
}

void PassengerController::followTheCart() {
    engine::Transform* cart = carKipu.get();
    if (!cart) return;
    const engine::Vector3 at = cart->position();
    transform().setPosition(engine::Vector3(at.x, at.y + offsetY, at.z));
    transform().setRotation(cart->rotation());
}

void PassengerController::measureFloor() {
    auto found = engine::Physics::get().raycast(transform().position(), engine::Vector3::down(), kFloorRayLength);
    if (!found) return;
    hit = *found;
    engine::GameObject* object = hit.gameObject();
    // Other hits leave pointFloor at the last floor height, and a crash over a ramp uses that.
    if (object && object->compareTag("floor")) pointFloor = hit.point.y;
}

void PassengerController::Crash() {
    setBool("Front", false);
    setBool("Back", false);
    setBool("Crash", true);
    endTimePose();
    // Otherwise the next update() would put the rider back on its seat.
    followCar = false;
    invoke(hideOperation(), kTimeOnFloor);
    engine::Vector3 p = transform().position();
    p.y = pointFloor;
    transform().setPosition(p);
}

bool PassengerController::takesSpeed() const {
    engine::Animator* a = riderAnimator();
    return a && a->isActiveAndEnabled();
}

void PassengerController::show(bool value) { gameObject().setActive(value); }
