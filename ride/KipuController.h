#pragma once
// The title character's model in the cart. It is part of the cart's model and never moves by
// itself.
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "ride/RiderController.h"

class KipuController : public RiderController {
public:
    engine::Ref<engine::Animator> KipuAnimator;  // set in the scene; else the one on this object or below
    engine::Ref<engine::GameObject> CarKipu;     // the cart (set in the scene)
    engine::Ref<engine::Transform> carKipu;      // the cart's transform (set in the scene)
    float speed = 0;
    float offsetY = 0;
    bool followCar = false;

    KipuController();

    void awake() override;

    void Jump();
    void endJump(const std::string& position);
    void poseKipu(int numPose);
    void Crash();
    // Called by the run clip's event once the crash has played out.
    void startRunAnimation(float theValue);

protected:
    engine::Animator* riderAnimator() const override { return KipuAnimator.get(); }
    const char* seatName() const override { return "kipu"; }
};
