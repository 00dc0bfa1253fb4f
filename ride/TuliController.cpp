/*
 * Maps the elephant's own calls onto the shared moves of PassengerController and exposes hideTuli
 * by name.
 */
#include "ride/TuliController.h"

#include "engine/scene/GameObject.h"

TuliController::TuliController() {
    expose("hideTuli", &TuliController::hideTuli);
}

void TuliController::awake() {
    if (!TuliAnimator) TuliAnimator = getComponentInChildren<engine::Animator>(true);
}

void TuliController::Jump() { startJump(); }

void TuliController::endJump(const std::string& position) { finishJump(position); }

void TuliController::poseTuli(int numPose) { strikePose(numPose); }

void TuliController::visibleCharacter(bool value, const std::string& position) {
    show(value);
    // Cleared on showing and hiding alike, so the flag does not carry over to the next appearance.
    setBool("Crash", false);
    statusPosition(position);
    followCar = value;
}

void TuliController::hideTuli() { visibleCharacter(false, "Front"); }
