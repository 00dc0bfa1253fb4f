#pragma once
// Scrolls the texture of a screen element sideways in real time, so it keeps moving while the
// game is paused. A canvas image scrolls its uv rectangle; an element drawn as a mesh scrolls
// the texture offset of its renderer's material.
#include "engine/scene/Behaviour.h"

class UIAnimateUV : public engine::Behaviour {
public:
    float scrollSpeed = 0.5f;  // texture widths per second

    void lateUpdate() override;
};
