#pragma once
// What the two extra riders share while they sit in the cart: they keep themselves glued to
// the cart and measure the floor beneath them; at a crash they drop onto that floor, stay
// there and disappear.
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "ride/RiderController.h"

class PassengerController : public RiderController {
public:
    static constexpr float kHiddenLift = 350;      // out of sight until it first follows the cart
    static constexpr float kFloorRayLength = 100;  // how far below it looks for the floor
    static constexpr float kTimeOnFloor = 1.5f;    // seconds it lies on the floor after a crash

    engine::Ref<engine::Transform> carKipu;  // the cart it rides in (given by the conductor)
    float speed = 0;
    float offsetY = 0;  // its seat height over the cart
    bool followCar = false;
    engine::RaycastHit hit;  // last floor ray hit
    float pointFloor = 0;    // height of the floor below, last measured

    void start() override;
    void update() override;

    void Crash();

protected:
    // The operation that hides it after a crash ("hideWado", "hideTuli").
    virtual const char* hideOperation() const = 0;
    // A hidden rider keeps its speed.
    bool takesSpeed() const override;

    // Shows or hides its object; the animator of a shown rider starts from its defaults.
    void show(bool value);

private:
    void followTheCart();
    void measureFloor();
};
