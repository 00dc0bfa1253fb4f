/*
 * Passes the jump, landing and pose calls on to the shared rider code and switches the "Crash"
 * flag itself.
 */
#include "ride/KipuController.h"

KipuController::KipuController() { expose("startRunAnimation", &KipuController::startRunAnimation); }

void KipuController::awake() {
    offsetY = transform().localPosition().y;
    followCar = true;
    if (!KipuAnimator) KipuAnimator = getComponentInChildren<engine::Animator>(true);
}

void KipuController::Jump() { startJump(); }

void KipuController::endJump(const std::string& position) { finishJump(position); }

void KipuController::poseKipu(int numPose) { strikePose(numPose); }

void KipuController::Crash() {
    endTimePose();
    setBool("Crash", true);
}

// The flag set by Crash() stays on until this call clears it.
void KipuController::startRunAnimation(float /*theValue*/) { setBool("Crash", false); }
