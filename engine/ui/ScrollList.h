#pragma once
// A list of items that scrolls along one axis inside its viewport (this object's rectangle;
// add a RectMask2D to clip the items to it). The items are the active children of `content`,
// in sibling order; scrolling moves the content's anchoredPosition.
//
// - Dragging moves the content with the pointer. With inertia it coasts on after release,
//   slowing by decelerationRate per second; with snapping it then settles with the nearest
//   item centred.
// - centerOn(item) scrolls so that the item's centre lies on the viewport's centre, at once or
//   over a duration (in real time, so it moves while the game is paused). onCentered is raised
//   with the item's index when such a move (or a snap) ends.
// - With clampToItems the centre cannot be dragged past the first or the last item.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class ScrollList : public Component, public PointerHandler {
public:
    enum class Axis { Horizontal, Vertical };

    Axis axis = Axis::Horizontal;
    Ref<RectTransform> content;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    bool snapToItem = true;
    float snapDuration = 0.25f;       // seconds
    bool clampToItems = true;
    UiEvent<int> onCentered;

    int itemCount() const;
    RectTransform* item(int index) const;
    int indexOf(const RectTransform& item) const;  // -1 when it is not an item

    // Scrolls so that the item is centred; duration <= 0 is at once. An index out of range
    // (or an item not in the list) logs an error and changes nothing.
    void centerOn(int index, float duration = 0);
    void centerOn(const RectTransform& item, float duration = 0);
    void centerOn(const RectTransform* item, float duration = 0);
    // The item nearest the viewport's centre; -1 without items.
    int centeredIndex() const;
    // A centring move or coasting is under way.
    bool isMoving() const { return animating_ || coasting_; }
    bool isDragging() const { return dragging_; }
    float velocity() const { return velocity_; }

    void update() override;
    void onDisable() override;

    bool handlesPointer(PointerEventType type) const override;
    void onPointerEvent(PointerEventType type, PointerEvent& event) override;

private:
    float axisOf(Vector2 v) const { return axis == Axis::Horizontal ? v.x : v.y; }
    float position() const;
    void setPosition(float p);
    // The content position that centres item `index`.
    float positionCentring(int index) const;
    float clamp(float p) const;
    void finishCentring(int index);

    bool dragging_ = false;
    bool coasting_ = false;
    bool animating_ = false;
    float velocity_ = 0;       // content units per second
    float dragStartPointer_ = 0;
    float dragStartContent_ = 0;
    float lastPosition_ = 0;
    float animFrom_ = 0, animTo_ = 0, animTime_ = 0, animDuration_ = 0;
    int animIndex_ = -1;
};

}  // namespace engine
