#pragma once
// Stateless operations on lists of ground points. Angles are degrees about the z axis;
// positive turns x towards y.
#include <cstddef>
#include <vector>

#include "engine/core/Vector3.h"

class TransformHelpers {
public:
    using Points = std::vector<engine::Vector3>;

    static Points CopyList(const Points& points) { return points; }

    // Translates every point by the same amount so that points[anchor] lands on target.
    // A list too short to have the anchor is left as it is.
    static void MoveToTarget(Points& points, std::size_t anchor, engine::Vector3 target);
    static Points MovedToTarget(const Points& points, std::size_t anchor, engine::Vector3 target);
    // Every point moved by the same offset.
    static Points Offset(const Points& points, engine::Vector3 delta);

    // About the z axis through the world origin.
    static engine::Vector3 RotatePoint(engine::Vector3 point, float angle);
    static Points RotateList(const Points& points, float angle);

    // p1 + distance along the unit vector from p1 to p2 (p1 itself when they coincide).
    static engine::Vector3 PointAlongLine(engine::Vector3 p1, engine::Vector3 p2, float distance);

    // y1 at mu = 0, y2 at mu = 1, eased with half a cosine wave in between.
    static float CosineInterpolate(float y1, float y2, float mu);
};
