/*
 * Keeps a value within two limits and shows it by moving the anchors of a fill and a handle.
 * Pointer positions become a fraction of the track, arrow moves become steps, and both end in
 * set(), which limits the value, updates the visuals and notifies listeners. Changing a limit or
 * the rounding passes the current value through set() again.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {

float Slider::clampValue(float v) const {
    // The limits may be given in either order. NaN and infinities become the lower one.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    if (!std::isfinite(v)) v = lo;
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers_) v = std::round(v);
    return v;
}

void Slider::set(float v, bool notify) {
    float next = clampValue(v);
    if (next == value_) {
        // The value can stay the same while its fraction changes, as when a limit moves, so the
        // visuals are updated even without a notification.
        updateVisuals();
        return;
    }
    // Stored before the listeners run, so they read the new value, and one that sets the same
    // value again ends in the branch above instead of looping.
    value_ = next;
    updateVisuals();
    if (notify) onValueChanged.invoke(value_);
}

void Slider::setValue(float v) { set(v, true); }
void Slider::setValueWithoutNotify(float v) { set(v, false); }

void Slider::setMinValue(float v) {
    min_ = v;
    set(value_, true);
}

void Slider::setMaxValue(float v) {
    max_ = v;
    set(value_, true);
}

void Slider::setWholeNumbers(bool on) {
    wholeNumbers_ = on;
    set(value_, true);
}

// Also works with swapped limits: from 10 to 0, a value of 3 gives 0.7. Nearly equal limits give 0
// instead of dividing by almost nothing.
float Slider::normalizedValue() const {
    if (std::fabs(max_ - min_) < 1e-9f) return 0;
    return Mathf::Clamp01((value_ - min_) / (max_ - min_));
}

void Slider::setNormalizedValue(float t) { setValue(Mathf::LerpUnclamped(min_, max_, Mathf::Clamp01(t))); }

void Slider::onEnable() {
    Selectable::onEnable();
    updateVisuals();
}

// Anchors are fractions of the parent, so no pixel sizes are needed. At 0.3 the fill spans 0 to
// 0.3, or 0.7 to 1 when reversed; the handle's two anchors meet along the axis, so it keeps its
// own length there.
void Slider::updateVisuals() {
    float t = normalizedValue();
    int axis = horizontal() ? 0 : 1;
    auto along = [axis](Vector2& v) -> float& { return axis == 0 ? v.x : v.y; };
    if (RectTransform* fill = fillRect.get()) {
        Vector2 lo{0, 0}, hi{1, 1};
        if (reversed())
            along(lo) = 1 - t;
        else
            along(hi) = t;
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 lo{0, 0}, hi{1, 1};
        along(lo) = along(hi) = reversed() ? 1 - t : t;
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

// BeginDrag is claimed though it does nothing here, so that it does not pass to a parent such as a
// scrolling list.
bool Slider::handlesPointer(PointerEventType type) const {
    return type == PointerEventType::InitializePotentialDrag || type == PointerEventType::Drag ||
           type == PointerEventType::BeginDrag || Selectable::handlesPointer(type);
}

void Slider::onPointerEvent(PointerEventType type, PointerEvent& event) {
    switch (type) {
        case PointerEventType::InitializePotentialDrag: event.useDragThreshold = false; break;
        case PointerEventType::BeginDrag: break;
        case PointerEventType::Drag: followPointer(event); break;
        case PointerEventType::PointerDown:
            Selectable::onPointerEvent(type, event);
            followPointer(event);
            break;
        default: Selectable::onPointerEvent(type, event); break;
    }
}

void Slider::followPointer(const PointerEvent& event) {
    // Widgets that are not interactable still receive pointer events, so the check belongs here.
    if (!isActiveAndEnabled() || !isInteractable()) return;
    const RectTransform* track = nullptr;
    // The handle's parent comes first because the handle's anchors are fractions of that
    // rectangle, which keeps it under the pointer.
    if (RectTransform* h = handleRect.get()) track = h->parentRect();
    if (!track)
        if (RectTransform* f = fillRect.get()) track = f->parentRect();
    if (!track) track = getComponent<RectTransform>();
    if (!track) return;
    UiRect r = track->rect();
    Vector2 p = track->screenToLocal(event.position);
    // On a track 200 wide with a centred pivot, x = -40 gives (-40 + 100) / 200 = 0.3. An empty
    // track gives 0.
    float t = horizontal() ? (r.width > 0 ? (p.x - r.xMin()) / r.width : 0)
                           : (r.height > 0 ? (p.y - r.yMin()) / r.height : 0);
    t = Mathf::Clamp01(t);
    setNormalizedValue(reversed() ? 1 - t : t);
}

bool Slider::onMove(MoveDirection d) {
    bool alongAxis = horizontal() ? (d == MoveDirection::Left || d == MoveDirection::Right)
                                  : (d == MoveDirection::Up || d == MoveDirection::Down);
    if (!alongAxis || !isActiveAndEnabled() || !isInteractable()) return false;
    // Reversing flips the sign so that the handle moves the way the arrow points.
    bool increase = (d == MoveDirection::Right || d == MoveDirection::Up) != reversed();
    float step = wholeNumbers_ ? 1.0f : (max_ - min_) * 0.1f;
    setValue(value_ + (increase ? step : -step));
    // True even when the value is already at its limit, so focus does not jump away at the end of
    // the track.
    return true;
}

}  // namespace engine
