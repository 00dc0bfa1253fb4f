#pragma once
// Plain 2D geometry of the canvas: rectangles in canvas units (y up) and the affine maps from an
// element's own space to the canvas.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Vector2.h"
#include "engine/render/DrawList2D.h"

namespace engine {

// A rectangle by its lower-left corner and size, y up (canvas units).
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr UiRect() = default;
    constexpr UiRect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 min() const { return {x, y}; }
    constexpr Vector2 max() const { return {x + width, y + height}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included, so neighbours that share an edge both answer for a point on it.
    constexpr bool contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    constexpr bool operator==(const UiRect&) const = default;
};

// x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine2D translation(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    // Counter-clockwise in a y-up space, then scaled along the element's own axes.
    static Affine2D trs(Vector2 t, float radians, Vector2 s) {
        float cs = std::cos(radians), sn = std::sin(radians);
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }

    Vector2 apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vector2 applyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2D operator*(const Affine2D& n) const {
        return {a * n.a + c * n.b, b * n.a + d * n.b, a * n.c + c * n.d, b * n.c + d * n.d,
                a * n.tx + c * n.ty + tx, b * n.tx + d * n.ty + ty};
    }
    float determinant() const { return a * d - b * c; }
    // A collapsed map (zero scale) has no inverse; it gives the identity, and callers treat a
    // zero-sized element as unreachable anyway.
    Affine2D inverse() const {
        float det = determinant();
        if (std::fabs(det) < 1e-12f) return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    float scaleX() const { return std::sqrt(a * a + b * b); }
    float scaleY() const { return std::sqrt(c * c + d * d); }
    float rotationRadians() const { return std::atan2(b, a); }
};

// The smallest screen rectangle holding four corners.
inline Rect2D boundsOf(const std::array<Vector2, 4>& corners) {
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const auto& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
