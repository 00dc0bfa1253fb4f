#pragma once
// What the event system tells a widget about a pointer (a touch or the mouse).
#include "engine/core/Vector2.h"

namespace engine {

enum class PointerEventType {
    PointerEnter,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,             // down and up on the same widget, without a drag in between
    InitializePotentialDrag,  // at the press, to the widget that would be dragged
    BeginDrag,
    Drag,
    EndDrag,
};

struct PointerEvent {
    int pointerId = 0;
    Vector2 position;        // screen pixels, origin at the top-left, y down
    Vector2 delta;           // since this pointer's previous event, pixels
    Vector2 pressPosition;   // where it went down, pixels
    Vector2 canvasPosition;  // `position` in the receiver's canvas units (origin lower-left, y up)
    Vector2 canvasDelta;     // `delta` in canvas units (y up)
    bool dragging = false;
    // A receiver of InitializePotentialDrag clears this to be dragged from the first movement
    // (a slider follows the finger at once).
    bool useDragThreshold = true;
};

// Implemented by components that take pointer events. Only active and enabled components
// receive them. An event goes to the nearest object, from the one under the pointer up
// through its parents, that has a component handling that type.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual bool handlesPointer(PointerEventType type) const = 0;
    virtual void onPointerEvent(PointerEventType type, PointerEvent& event) = 0;
};

}  // namespace engine
