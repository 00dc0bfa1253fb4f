/*
 * Shifts, rotates and blends ground points; MoveToTarget alone writes to the caller's list, the
 * other list operations work on a copy.
 */
#include "ride/TransformHelpers.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"

using engine::Vector3;

void TransformHelpers::MoveToTarget(Points& points, std::size_t anchor, Vector3 target) {
    if (anchor >= points.size()) return;
    // Fixed before the loop, which moves the anchor as well: an anchor at x 2 with target x 5
    // shifts every point by 3.
    Vector3 delta = target - points[anchor];
    for (Vector3& p : points) p += delta;
}

TransformHelpers::Points TransformHelpers::MovedToTarget(const Points& points, std::size_t anchor, Vector3 target) {
    Points out = points;
    MoveToTarget(out, anchor, target);
    return out;
}

TransformHelpers::Points TransformHelpers::Offset(const Points& points, Vector3 delta) {
    Points out = points;
    for (Vector3& p : out) p += delta;
    return out;
}

Vector3 TransformHelpers::RotatePoint(Vector3 point, float angle) {
    return engine::Quaternion::Euler(0, 0, angle) * point;
}

TransformHelpers::Points TransformHelpers::RotateList(const Points& points, float angle) {
    engine::Quaternion q = engine::Quaternion::Euler(0, 0, angle);
    Points out;
    out.reserve(points.size());
    for (const Vector3& p : points) out.push_back(q * p);
    return out;
}

Vector3 TransformHelpers::PointAlongLine(Vector3 p1, Vector3 p2, float distance) {
    return p1 + (p2 - p1).normalized() * distance;
}

float TransformHelpers::CosineInterpolate(float y1, float y2, float mu) {
    // For mu 0.25 the weight is (1 - 0.707) / 2, about 0.146, so 0 to 10 gives 1.46. mu is not
    // clamped: at 2 the curve is back at y1.
    float m = (1.0f - std::cos(mu * engine::Mathf::PI)) / 2.0f;
    return y1 * (1.0f - m) + y2 * m;
}
