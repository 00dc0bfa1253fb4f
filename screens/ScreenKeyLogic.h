#pragma once
// The key-found interlude inside a run: shown when the cart catches the key carrier's key, it
// freezes the run (time scale 0, the chase camera still) and plays its own animation, which
// calls EndAnimation() at its end: the run goes on, and the first time the chest hint opens.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class MovementCamera;

class ScreenKeyLogic : public engine::Behaviour {
public:
    engine::Ref<MovementCamera> cameraMain;

    ScreenKeyLogic();

    void onEnable() override;
    void EndAnimation();
};
