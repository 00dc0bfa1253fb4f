#pragma once
// The duck in the cart. Besides what every extra rider does, its graph knows how many extra
// riders share the cart ("CharacteresInCar") and sits it accordingly.
#include <string>

#include "ride/PassengerController.h"

class WadoController : public PassengerController {
public:
    engine::Ref<engine::Animator> WadoAnimator;  // set in the scene; else the one on this object or below
    bool statusVisible = false;                  // shown in the cart

    WadoController();

    void awake() override;

    void Jump(int numCharacteres);
    void endJump(const std::string& position, int numCharacteres);
    void poseWado(int numPose);
    void visibleCharacter(bool value, int numCharacteres, const std::string& position);
    void changePositionCar(int numCharacteres);
    void hideWado();

protected:
    engine::Animator* riderAnimator() const override { return WadoAnimator.get(); }
    const char* seatName() const override { return "wado"; }
    const char* hideOperation() const override { return "hideWado"; }
};
