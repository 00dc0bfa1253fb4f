#pragma once
// Animates one alien: every changePosition seconds it switches its "scared" flag on, then off,
// then its "evilLaugh" flag on, then off, and so on.
#include "engine/anim/Animator.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class AlienController : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animatorAlien;
    float changePosition = 2;  // seconds between changes
    int value = 0;             // which flag cycles: 0 "scared", 1 "evilLaugh"
    bool scared = false;
    bool evilLaugh = false;

    AlienController();

    void start() override;
    // One step of the cycle; schedules the next.
    void changeAnimation();
};
