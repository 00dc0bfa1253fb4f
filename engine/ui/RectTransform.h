#pragma once
// Layout of a UI element in its parent's rectangle. The canvas arranges elements from these
// values; tweens and screens change them.
//
// Geometry, in canvas units with y up:
// - The anchors are fractions of the parent's rectangle. Together (anchorMin == anchorMax) they
//   are a point and sizeDelta is the element's size; apart they stretch the element with the
//   parent, sizeDelta then being how much larger than the anchored area it is.
// - anchoredPosition places the pivot relative to the anchor point (the anchored area's point
//   at the pivot fraction).
// - The object's Transform adds to this: its local position (x, y) moves the element further in
//   the parent's space (tweens and screens slide panels this way), its local scale (x, y) and
//   its rotation about z turn and scale it about the pivot, passed down to its children.
// Elements are the objects with a RectTransform below a canvas; a child object without one is
// not part of the layout (nor are its children).
#include <array>

#include "engine/core/Vector2.h"
#include "engine/render/DrawList2D.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};

    // The lower-left and upper-right corners relative to the anchors. Setting one keeps the
    // other corner where it is.
    Vector2 offsetMin() const { return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y}; }
    Vector2 offsetMax() const {
        return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x), anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
    }
    void setOffsetMin(Vector2 value);
    void setOffsetMax(Vector2 value);
    // Anchors at the parent's corners with zero offsets: the element fills its parent.
    void stretchToParent();

    // The element's rectangle in its own space (the pivot is the origin).
    UiRect rect() const;
    // The rectangle for a parent rectangle of `parentSize`.
    UiRect rectFor(Vector2 parentSize) const;
    // Where the pivot lies in the parent's space (the parent's pivot is the origin), Transform
    // offset included, and the map from this element's space to the parent's.
    Vector2 pivotInParent(const UiRect& parentRect) const;
    Affine2D localMatrix(const UiRect& parentRect) const;

    // The root canvas the element is drawn on; nullptr when it is under none.
    Canvas* canvas() const;
    // The parent element (the parent object's RectTransform), if any.
    RectTransform* parentRect() const;
    // From this element's space to canvas units (origin at the canvas's lower-left corner).
    Affine2D localToCanvas() const;
    // Corners in canvas units: lower-left, upper-left, upper-right, lower-right.
    std::array<Vector2, 4> worldCorners() const;
    // The same corners in screen pixels (origin at the top-left, y down), and their bounding box.
    std::array<Vector2, 4> screenCorners() const;
    Rect2D screenRect() const;
    // A screen point (pixels) in this element's own space, and whether it falls inside rect().
    Vector2 screenToLocal(Vector2 screenPoint) const;
    bool containsScreenPoint(Vector2 screenPoint) const;
};

}  // namespace engine
