#pragma once
// A slider: a value between minValue and maxValue (whole numbers only, if asked), dragged by
// the pointer along its track or stepped by focus navigation. onValueChanged is raised with
// the new value whenever it changes (from code as well; setValueWithoutNotify does not).
//
// The track is the rectangle of the handle's parent (or the fill's parent, or the slider's
// own); the fill is stretched from the start to the value and the handle stands at it.
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Slider : public Selectable {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UiEvent<float> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    // These keep the value inside the range (notifying when that changes it).
    void setMinValue(float v);
    void setMaxValue(float v);
    void setWholeNumbers(bool on);

    float value() const { return value_; }
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t);

    void onEnable() override;

    bool handlesPointer(PointerEventType type) const override;
    void onPointerEvent(PointerEventType type, PointerEvent& event) override;
    bool onMove(MoveDirection direction) override;

private:
    void set(float v, bool notify);
    float clampValue(float v) const;
    void updateVisuals();
    void followPointer(const PointerEvent& event);
    bool horizontal() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft; }
    bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

    float min_ = 0;
    float max_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
};

}  // namespace engine
