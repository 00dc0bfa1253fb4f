/*
 * Holds the 2D vector operations that need a length guard or a clamped t.
 */
#include "engine/core/Vector2.h"

#include "engine/core/Mathf.h"

namespace engine {

Vector2 Vector2::normalized() const {
    float m = magnitude();
    if (m < 1e-5f) return zero();
    return {x / m, y / m};
}

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    Vector2 d = target - current;
    float dist = d.magnitude();
    // A negative delta fails the first test even at the target, so the zero test is what prevents
    // a division by zero there.
    if (dist <= maxDistanceDelta || dist == 0.0f) return target;
    return current + d / dist * maxDistanceDelta;
}

}  // namespace engine
