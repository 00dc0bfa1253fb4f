#include "engine/render/Frustum.h"

#include <cmath>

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
    // The box around the eight moved corners, from the centre and the half sizes: the centre
    // moves as a point, and each world half size is what the three local ones reach along that
    // axis. One point moved instead of eight, for the same box.
    const Vector3 c = (local.min + local.max) * 0.5f;
    const Vector3 e = (local.max - local.min) * 0.5f;
    const Vector3 wc = m.multiplyPoint3x4(c);
    Vector3 we;
    we.x = std::abs(m.at(0, 0)) * e.x + std::abs(m.at(0, 1)) * e.y + std::abs(m.at(0, 2)) * e.z;
    we.y = std::abs(m.at(1, 0)) * e.x + std::abs(m.at(1, 1)) * e.y + std::abs(m.at(1, 2)) * e.z;
    we.z = std::abs(m.at(2, 0)) * e.x + std::abs(m.at(2, 1)) * e.y + std::abs(m.at(2, 2)) * e.z;
    return {wc - we, wc + we};
}

}  // namespace engine
