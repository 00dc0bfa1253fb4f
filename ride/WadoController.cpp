/*
 * Joins the moves inherited from PassengerController with a rider count, which goes to the
 * animator as CharacteresInCar. visibleCharacter marks the rider as shown, and hideWado clears
 * that mark.
 */
#include "ride/WadoController.h"

#include "engine/scene/GameObject.h"

WadoController::WadoController() {
    expose("hideWado", &WadoController::hideWado);
    expose("changePositionCar", &WadoController::changePositionCar);
}

void WadoController::awake() {
    if (!WadoAnimator) WadoAnimator = getComponentInChildren<engine::Animator>(true);
}

void WadoController::Jump(int numCharacteres) {
    startJump();
    setInteger("CharacteresInCar", numCharacteres);
}

void WadoController::endJump(const std::string& position, int numCharacteres) {
    finishJump(position);
    setInteger("CharacteresInCar", numCharacteres);
}

void WadoController::poseWado(int numPose) { strikePose(numPose); }

void WadoController::visibleCharacter(bool value, int numCharacteres, const std::string& position) {
    show(value);
    setInteger("CharacteresInCar", numCharacteres);
    statusPosition(position);
    followCar = true;
    statusVisible = true;
}

// A new count is dropped while the rider is not marked as shown; Jump and endJump pass their own
// count without setting that mark.
void WadoController::changePositionCar(int numCharacteres) {
    if (statusVisible) setInteger("CharacteresInCar", numCharacteres);
}

void WadoController::hideWado() {
    // Clears the crash so that it is not still set at the next showing.
    setBool("Crash", false);
    show(false);
    statusVisible = false;
}
