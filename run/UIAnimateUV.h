#pragma once
// Scrolls the texture of a screen element sideways in real time, so it keeps moving while the
// game is paused. It drives the material of the MeshRenderer on the same object: canvas
// images have no material of their own to scroll.
#include "engine/scene/Behaviour.h"

class UIAnimateUV : public engine::Behaviour {
public:
    float scrollSpeed = 0.5f;  // texture widths per second

    void lateUpdate() override;
};
