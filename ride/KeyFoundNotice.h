#pragma once
// The key-found screen shown over the ride when the key runner is caught: up for a moment,
// then gone by itself, on real time.
#include "engine/scene/Behaviour.h"

class KeyFoundNotice : public engine::Behaviour {
public:
    float showSeconds = 2.5f;

    void onEnable() override { shownFor_ = 0; }
    void update() override;

private:
    float shownFor_ = 0;
};
