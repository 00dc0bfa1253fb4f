#pragma once
// The loading screen's animation: a cart wheel turning on real time. At the end of every
// turn it asks the loading screen to change to the play scene (which it does once the play
// scene is ready), so the screen shows for at least one turn and its tip can be read.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class UILoading;

class UILoadingWheel : public engine::Behaviour {
public:
    engine::Ref<UILoading> loading;
    float turnSeconds = 0.8f;

    void update() override;

    int turns() const { return turns_; }

private:
    float angle_ = 0;  // degrees into the current turn
    int turns_ = 0;
};
