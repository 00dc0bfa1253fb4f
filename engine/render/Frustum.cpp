/*
 * Cuts the view volume out of a world-to-clip matrix as six planes and tests world-space boxes
 * against them. A mesh's local box goes through transformBounds first, since intersects compares
 * in world space.
 */
#include "engine/render/Frustum.h"

#include "engine/render/Camera.h"

namespace engine {

Frustum Frustum::fromMatrix(const Matrix4x4& m) {
    auto row = [&](int r) { return Vector4(m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)); };
    Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    Frustum f;
    // Clip space keeps -w <= x <= w, so r3 + r0 is x + w >= 0 and r3 - r0 is w - x >= 0; y and z
    // follow alike. The planes are not normalised, which is enough for sign tests but not for
    // distances.
    f.planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    return f;
}

Frustum Frustum::of(const Camera& camera) {
    return fromMatrix(camera.projectionMatrix() * camera.worldToCameraMatrix());
}

bool Frustum::intersects(const Bounds& box) const {
    for (const Vector4& p : planes) {
        // The box corner farthest along the plane's normal.
        Vector3 v(p.x >= 0 ? box.max.x : box.min.x, p.y >= 0 ? box.max.y : box.min.y, p.z >= 0 ? box.max.z : box.min.z);
        if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0) return false;
    }
    return true;
}

Bounds transformBounds(const Bounds& local, const Matrix4x4& m) {
    Vector3 lo, hi;
    for (int i = 0; i < 8; ++i) {
        Vector3 c((i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                  (i & 4) ? local.max.z : local.min.z);
        Vector3 w = m.multiplyPoint3x4(c);
        // The first corner seeds both ends; starting from zero would pull the origin into the box.
        lo = i == 0 ? w : Vector3::Min(lo, w);
        hi = i == 0 ? w : Vector3::Max(hi, w);
    }
    return {lo, hi};
}

}  // namespace engine
