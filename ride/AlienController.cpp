#include "ride/AlienController.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

AlienController::AlienController() { expose("changeAnimation", &AlienController::changeAnimation); }

void AlienController::start() {
    engine::log::info("Start alien");
    if (!animatorAlien) animatorAlien = gameObject().getComponentInChildren<engine::Animator>(true);
    invoke("changeAnimation", changePosition);
}

void AlienController::changeAnimation() {
    // Each flag is switched on at one change and off at the next; then the other one cycles.
    bool& flag = value == 0 ? scared : evilLaugh;
    flag = !flag;
    if (engine::Animator* a = animatorAlien.get()) a->setBool(value == 0 ? "scared" : "evilLaugh", flag);
    if (!flag) value = value == 0 ? 1 : 0;
    invoke("changeAnimation", changePosition);
}
