#pragma once
// The duck's six lid meshes, each shown while one scale channel of its three animated joints
// is 1, sampled `frameRate` times a second.
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

class scriptVisibilityWado : public engine::Behaviour {
public:
    int frameRate = 30;
    engine::Ref<engine::GameObject> jointController01;
    engine::Ref<engine::GameObject> jointController02;
    engine::Ref<engine::GameObject> jointController03;
    engine::Ref<engine::GameObject> closeUpperBlinkController;
    engine::Ref<engine::GameObject> semiUpperBlinkController;
    engine::Ref<engine::GameObject> closeBottomBlinkController;
    engine::Ref<engine::GameObject> semiBottomBlinkController;
    engine::Ref<engine::GameObject> almostBottomBlinkController;
    engine::Ref<engine::GameObject> closeTxtBlinkController;
    float timer = 0;

    void start() override;
    void update() override;
};
