/*
 * Steps a particle system by unscaled time, passing reset as true on the first step after each
 * enable.
 */
#include "ride/ParticaleAnimator.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"

void ParticaleAnimator::awake() {
    if (!particle) particle = getComponent<engine::ParticleSystem>();
}

void ParticaleAnimator::onEnable() { reset = true; }

void ParticaleAnimator::update() {
    if (!particle) return;
    particle->simulate(engine::Time::unscaledDeltaTime(), true, reset);
    reset = false;
}
