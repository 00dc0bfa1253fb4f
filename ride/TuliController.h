#pragma once
// The elephant in the cart.
#include <string>

#include "ride/PassengerController.h"

class TuliController : public PassengerController {
public:
    engine::Ref<engine::Animator> TuliAnimator;  // set in the scene; else the one on this object or below

    TuliController();

    void awake() override;

    void Jump();
    void endJump(const std::string& position);
    void poseTuli(int numPose);
    void visibleCharacter(bool value, const std::string& position);
    void hideTuli();

protected:
    engine::Animator* riderAnimator() const override { return TuliAnimator.get(); }
    const char* seatName() const override { return "tuli"; }
    const char* hideOperation() const override { return "hideTuli"; }
};
