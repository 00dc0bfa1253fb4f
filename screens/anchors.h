#pragma once
// Turns a laid-out canvas into proportional anchors, so that every element keeps its place
// and size as fractions of its parent and scales with the screen: for each active element
// below m_Canvas, its anchors take its rectangle and its offsets become zero.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class anchors : public engine::Component {
public:
    engine::Ref<engine::GameObject> m_Canvas;  // the root to convert
    engine::Ref<engine::GameObject> m_Image;   // not used

    void start() override;
    // The conversion, also for code that lays a canvas out after it started.
    void convert();
};
