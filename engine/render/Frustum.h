#pragma once
// The six planes of a camera's view volume, for "is this box on screen" questions.
#include <array>

#include "engine/render/Matrix4x4.h"
#include "engine/render/Mesh.h"

namespace engine {

class Camera;

struct Frustum {
    // Each plane as (a, b, c, d): a point p is inside when a*p.x + b*p.y + c*p.z + d >= 0.
    std::array<Vector4, 6> planes;

    // From a world-to-clip matrix (projection * view) in GL clip conventions.
    static Frustum fromMatrix(const Matrix4x4& worldToClip);
    static Frustum of(const Camera& camera);
    // False only when the box lies wholly outside one plane (a box near a corner may pass).
    bool intersects(const Bounds& worldBox) const;
};

// The world-space box around a local box carried by a transform matrix.
Bounds transformBounds(const Bounds& local, const Matrix4x4& localToWorld);

}  // namespace engine
