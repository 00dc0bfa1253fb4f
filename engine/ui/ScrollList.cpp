/*
 * Scrolls a content element by writing its anchoredPosition along one axis. Pointer events move it
 * directly while update() samples the speed; release leads to coasting, to a snap, or to rest. In
 * update() a drag takes precedence over a centring move, and that over coasting. Snapping,
 * clamping and the search for the nearest item all rest on positionCentring(), which measures the
 * current layout.
 */
#include "engine/ui/ScrollList.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
constexpr float kStopSpeed = 1.0f;  // content units per second below which coasting ends

// Must skip the same children as itemCount(), or indices and the count would disagree. Hiding an
// item therefore shifts the index of those after it.
RectTransform* itemAt(const RectTransform& content, int index) {
    int n = 0;
    for (Transform* t : content.transform().children()) {
        GameObject& o = t->gameObject();
        if (!o.isAlive() || !o.activeSelf()) continue;
        RectTransform* r = o.getComponent<RectTransform>();
        if (!r) continue;
        if (n++ == index) return r;
    }
    return nullptr;
}
}  // namespace

int ScrollList::itemCount() const {
    const RectTransform* c = content.get();
    if (!c) return 0;
    int n = 0;
    for (Transform* t : c->transform().children()) {
        GameObject& o = t->gameObject();
        if (o.isAlive() && o.activeSelf() && o.getComponent<RectTransform>()) ++n;
    }
    return n;
}

RectTransform* ScrollList::item(int index) const {
    const RectTransform* c = content.get();
    return c && index >= 0 ? itemAt(*c, index) : nullptr;
}

int ScrollList::indexOf(const RectTransform& target) const {
    for (int i = 0, n = itemCount(); i < n; ++i)
        if (item(i) == &target) return i;
    return -1;
}

float ScrollList::position() const {
    const RectTransform* c = content.get();
    return c ? axisOf(c->anchoredPosition) : 0;
}

void ScrollList::setPosition(float p) {
    RectTransform* c = content.get();
    if (!c) return;
    (axis == Axis::Horizontal ? c->anchoredPosition.x : c->anchoredPosition.y) = p;
}

// The distance between the two centres, brought into the units of the content's parent, is taken
// off the current position: an item 300 to the right with the content at 0 needs -300. If the
// content, item or viewport is absent, the current position comes back, so a move to it changes
// nothing.
float ScrollList::positionCentring(int index) const {
    const RectTransform* c = content.get();
    const RectTransform* it = item(index);
    const RectTransform* viewport = getComponent<RectTransform>();
    if (!c || !it || !viewport) return position();
    Vector2 itemCentre = it->localToCanvas().apply(it->rect().center());
    Vector2 viewCentre = viewport->localToCanvas().apply(viewport->rect().center());
    // anchoredPosition is in the content's parent's units.
    const RectTransform* parent = c->parentRect();
    Affine2D toParent = parent ? parent->localToCanvas().inverse() : Affine2D{};
    return position() - axisOf(toParent.applyVector(itemCentre - viewCentre));
}

float ScrollList::clamp(float p) const {
    int n = itemCount();
    if (!clampToItems || n == 0) return p;
    float a = positionCentring(0), b = positionCentring(n - 1);
    // Later items usually need smaller positions, so the ends are sorted first: items centred at 0
    // and -300 give the range -300 to 0.
    return Mathf::Clamp(p, std::min(a, b), std::max(a, b));
}

int ScrollList::centeredIndex() const {
    int best = -1;
    float bestDistance = 0;
    float here = position();
    for (int i = 0, n = itemCount(); i < n; ++i) {
        float d = std::fabs(positionCentring(i) - here);
        // The strict comparison lets the lower index win a tie.
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// The target is measured once, here, so a timed move does not follow later layout changes. With no
// duration, onCentered is raised before this returns; a timed move leaves that to update().
void ScrollList::centerOn(int index, float duration) {
    int n = itemCount();
    if (!content) {
        log::error("ScrollList {}: no content to scroll", name());
        return;
    }
    if (index < 0 || index >= n) {
        log::error("ScrollList {}: no item {} (it has {})", name(), index, n);
        return;
    }
    coasting_ = false;
    velocity_ = 0;
    float target = positionCentring(index);
    if (duration <= 0) {
        animating_ = false;
        setPosition(target);
        finishCentring(index);
        return;
    }
    animFrom_ = position();
    animTo_ = target;
    animTime_ = 0;
    animDuration_ = duration;
    animIndex_ = index;
    animating_ = true;
}

void ScrollList::centerOn(const RectTransform& target, float duration) {
    int index = indexOf(target);
    if (index < 0) {
        log::error("ScrollList {}: '{}' is not one of its items", name(), target.name());
        return;
    }
    centerOn(index, duration);
}

void ScrollList::centerOn(const RectTransform* target, float duration) {
    if (!target) {
        log::error("ScrollList {}: no item to centre on", name());
        return;
    }
    centerOn(*target, duration);
}

void ScrollList::finishCentring(int index) { onCentered.invoke(index); }

void ScrollList::update() {
    float dt = Time::unscaledDeltaTime();
    // A zero step would divide by zero in the drag speed below.
    if (dt <= 0) return;
    if (dragging_) {
        float p = position();
        // Blends the newest speed into the old one, about a sixth of it at 60 frames a second,
        // which evens out jitter. A finger held still before release lets the speed fade, so the
        // list is not flung.
        velocity_ = Mathf::LerpUnclamped(velocity_, (p - lastPosition_) / dt, std::min(1.0f, dt * 10));
        lastPosition_ = p;
    } else if (animating_) {
        animTime_ += dt;
        float t = std::min(1.0f, animTime_ / animDuration_);
        // Cubic ease-out: fast at first, slowing into the target. Halfway through the time, 0.875
        // of the distance is done.
        float eased = 1 - (1 - t) * (1 - t) * (1 - t);
        setPosition(Mathf::LerpUnclamped(animFrom_, animTo_, eased));
        if (t >= 1) {
            // Cleared before the listeners run, so that one of them can start another move without
            // having it cancelled here.
            animating_ = false;
            finishCentring(animIndex_);
        }
    } else if (coasting_) {
        // The power of dt makes slowing independent of frame rate: with 0.135, one step of a
        // second and two of half a second both keep 0.135 of the speed.
        velocity_ *= std::pow(Mathf::Clamp01(decelerationRate), dt);
        float p = position() + velocity_ * dt;
        float kept = clamp(p);
        // Reaching the limit drops the speed, which also ends the coasting below in this same
        // frame.
        if (kept != p) velocity_ = 0;
        setPosition(kept);
        if (std::fabs(velocity_) < kStopSpeed) {
            coasting_ = false;
            velocity_ = 0;
            if (snapToItem && itemCount() > 0) centerOn(centeredIndex(), snapDuration);
        }
    }
}

void ScrollList::onDisable() {
    // A list put away mid-move shows its destination when it comes back.
    if (animating_) setPosition(animTo_);
    // onCentered is not raised for a move cut short here, and a coasting list stays where it is
    // without snapping.
    animating_ = coasting_ = dragging_ = false;
    velocity_ = 0;
}

bool ScrollList::handlesPointer(PointerEventType type) const {
    return type == PointerEventType::InitializePotentialDrag || type == PointerEventType::BeginDrag ||
           type == PointerEventType::Drag || type == PointerEventType::EndDrag;
}

void ScrollList::onPointerEvent(PointerEventType type, PointerEvent& event) {
    RectTransform* c = content.get();
    if (!c) return;
    const RectTransform* parent = c->parentRect();
    // Measured in the content's parent, which scrolling does not move and whose units
    // anchoredPosition uses. Without a parent element this is 0, so a drag moves nothing.
    auto pointer = [&](Vector2 screen) { return parent ? axisOf(parent->screenToLocal(screen)) : 0.0f; };
    switch (type) {
        // A press halts coasting, but a centring move runs on until BeginDrag.
        case PointerEventType::InitializePotentialDrag:
            coasting_ = false;
            velocity_ = 0;
            break;
        case PointerEventType::BeginDrag:
            animating_ = coasting_ = false;
            dragging_ = true;
            velocity_ = 0;
            // From the press, so the content stays under the finger however far it went
            // before the drag was recognised.
            dragStartPointer_ = pointer(event.pressPosition);
            dragStartContent_ = position();
            // The first speed sample in update() is taken from here; a stale value would count as
            // a sudden jump.
            lastPosition_ = position();
            break;
        case PointerEventType::Drag:
            if (!dragging_) break;
            // Worked from the start of the drag, so errors do not add up: content at -50, pressed
            // at 100 and now at 130, goes to -20 before clamping.
            setPosition(clamp(dragStartContent_ + pointer(event.position) - dragStartPointer_));
            break;
        case PointerEventType::EndDrag:
            if (!dragging_) break;
            dragging_ = false;
            // A slow release skips coasting and snaps at once; with snapping off the content stays
            // where it was let go.
            if (inertia && std::fabs(velocity_) >= kStopSpeed)
                coasting_ = true;
            else if (snapToItem && itemCount() > 0)
                centerOn(centeredIndex(), snapDuration);
            break;
        default: break;
    }
}

}  // namespace engine
