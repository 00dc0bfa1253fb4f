#pragma once
// A knob on a track that works as a two-position switch: dragged, it follows the pointer
// between the two ends of its travel; let go, it snaps to the end on the side of the track's
// centre where the pointer is. The pointer's x in screen pixels is compared with the knob's and
// the track's world x, which are the same on a canvas drawn a pixel per unit.
#include <array>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEvent.h"

class SDragComponent : public engine::Component {
public:
    engine::Ref<engine::GameObject> m_ObjectToDrag;      // the knob
    engine::Ref<engine::GameObject> m_BackgroundToDrag;  // the track
    std::array<float, 2> m_LimitDraggableObject{};       // left and right end of the travel
    std::array<float, 2> m_LimitAutoPositioning{};       // the snapping split

    void start() override;
    void onDrag(float pointerX);
    void onEndDrag(float pointerX);
};
