/*
 * Turns anchors, pivot, offsets and the object's Transform into rectangles and matrices. Each
 * query reads the current fields and climbs the parent elements up to the root canvas or the last
 * parent element, keeping no result of its own. The corner and screen functions build on rect()
 * and localToCanvas(), with the canvas converting between its units and pixels.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
Vector2 mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

void RectTransform::setOffsetMin(Vector2 value) {
    // Measured before sizeDelta changes, since offsetMin() reads it. With pivot 0.5, size 100 and
    // position 0, moving the corner from -50 to -30 gives size 80 and position 10, so the other
    // corner stays at 50.
    Vector2 change = value - offsetMin();
    sizeDelta -= change;
    anchoredPosition += mul(change, Vector2{1 - pivot.x, 1 - pivot.y});
}

void RectTransform::setOffsetMax(Vector2 value) {
    Vector2 change = value - offsetMax();
    sizeDelta += change;
    anchoredPosition += mul(change, pivot);
}

void RectTransform::stretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

UiRect RectTransform::rectFor(Vector2 parentSize) const {
    // In a parent 400 wide, anchors 0 to 1 with sizeDelta -20 give 380; a pivot of 0.5 then puts
    // the left edge at -190.
    Vector2 size = mul(parentSize, anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::pivotInParent(const UiRect& parentRect) const {
    Vector2 anchorPoint = anchorMin + mul(anchorMax - anchorMin, pivot);
    Vector3 offset = transform().localPosition();
    return parentRect.min() + mul(parentRect.size(), anchorPoint) + anchoredPosition + Vector2{offset.x, offset.y};
}

Affine2D RectTransform::localMatrix(const UiRect& parentRect) const {
    const Transform& t = transform();
    // Only the turned x axis's direction in the xy plane counts, which is the rotation about z for
    // an element turned about z alone.
    Vector3 xAxis = t.localRotation() * Vector3::right();
    Vector3 s = t.localScale();
    return Affine2D::trs(pivotInParent(parentRect), std::atan2(xAxis.y, xAxis.x), {s.x, s.y});
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().getComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const { return Canvas::rootOf(gameObject()); }

namespace {
// A root canvas stands for the whole screen; everything else hangs from its parent.
Canvas* drivingCanvas(const RectTransform& r) {
    Canvas* c = r.gameObject().getComponent<Canvas>();
    return c && c->isRoot() ? c : nullptr;
}
}  // namespace

UiRect RectTransform::rect() const {
    if (Canvas* c = drivingCanvas(*this)) c->refreshRect();
    RectTransform* p = drivingCanvas(*this) ? nullptr : parentRect();
    // With no parent element the parent size is zero, so the anchors drop out and sizeDelta alone
    // is the size.
    return rectFor(p ? p->rect().size() : Vector2{});
}

Affine2D RectTransform::localToCanvas() const {
    // The canvas's own space is centred, so half its size moves the origin to the lower-left
    // corner: for 1920 by 1080, (0, 0) becomes (960, 540).
    if (Canvas* c = drivingCanvas(*this)) return Affine2D::translation(c->size() * 0.5f);
    RectTransform* p = parentRect();
    if (!p) return localMatrix(UiRect{});
    // The local matrix applies first, then the parent's; swapping them would misplace children of
    // turned or scaled parents.
    return p->localToCanvas() * localMatrix(p->rect());
}

std::array<Vector2, 4> RectTransform::worldCorners() const {
    UiRect r = rect();
    Affine2D m = localToCanvas();
    return {m.apply({r.xMin(), r.yMin()}), m.apply({r.xMin(), r.yMax()}), m.apply({r.xMax(), r.yMax()}),
            m.apply({r.xMax(), r.yMin()})};
}

std::array<Vector2, 4> RectTransform::screenCorners() const {
    auto corners = worldCorners();
    Canvas* c = canvas();
    // Without a canvas only y is flipped; screenToLocal() must undo the same mapping.
    for (auto& p : corners) p = c ? c->canvasToScreen(p) : Vector2{p.x, -p.y};
    return corners;
}

Rect2D RectTransform::screenRect() const { return boundsOf(screenCorners()); }

Vector2 RectTransform::screenToLocal(Vector2 screenPoint) const {
    Canvas* c = canvas();
    Vector2 canvasPoint = c ? c->screenToCanvas(screenPoint) : Vector2{screenPoint.x, -screenPoint.y};
    return localToCanvas().inverse().apply(canvasPoint);
}

bool RectTransform::containsScreenPoint(Vector2 screenPoint) const { return rect().contains(screenToLocal(screenPoint)); }

}  // namespace engine
