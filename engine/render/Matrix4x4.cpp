/*
 * Builds the transform and projection matrices, multiplies and inverts them, and applies them to
 * points and directions. Object matrices come from localToWorld, which climbs the parent chain and
 * stores each product it computes on the Transform, so a later call can skip the climb. Both
 * camera projections send near to -1 and far to 1 along z, but perspective puts depth in w and so
 * needs the division that multiplyPoint does.
 */
#include "engine/render/Matrix4x4.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/scene/Transform.h"

namespace engine {

Matrix4x4 Matrix4x4::identity() {
    Matrix4x4 r;
    r.at(0, 0) = r.at(1, 1) = r.at(2, 2) = r.at(3, 3) = 1;
    return r;
}

Matrix4x4 Matrix4x4::translate(Vector3 t) {
    Matrix4x4 r = identity();
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Matrix4x4 Matrix4x4::scale(Vector3 s) {
    Matrix4x4 r = identity();
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
}

Matrix4x4 Matrix4x4::rotate(Quaternion q) {
    // The columns are the rotated axes, so the matrix agrees with Quaternion * Vector3.
    const Vector3 cols[3] = {q * Vector3::right(), q * Vector3::up(), q * Vector3::forward()};
    Matrix4x4 r = identity();
    for (int c = 0; c < 3; ++c) {
        r.at(0, c) = cols[c].x;
        r.at(1, c) = cols[c].y;
        r.at(2, c) = cols[c].z;
    }
    return r;
}

// Multiplying by a scale on the right scales the columns, so this gives translate * rotate * scale
// without two full products. With s = (2, 1, 1) just column 0, the rotated x axis, doubles.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
    Matrix4x4 out = rotate(r);
    for (int row = 0; row < 3; ++row) {
        out.at(row, 0) *= s.x;
        out.at(row, 1) *= s.y;
        out.at(row, 2) *= s.z;
    }
    out.at(0, 3) = t.x;
    out.at(1, 3) = t.y;
    out.at(2, 3) = t.z;
    return out;
}

// Starts from an all-zero matrix, not identity, because element (3, 3) must stay 0 for w to equal
// the depth. Near and far must differ, and aspect must not be 0.
Matrix4x4 Matrix4x4::perspective(float fieldOfView, float aspect, float nearPlane, float farPlane) {
    Matrix4x4 r;
    // Cotangent of the half angle: 90 degrees gives tan(45) = 1, so f = 1 and a point at depth 5
    // reaches the top edge at y = 5.
    float f = 1.0f / std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    float depth = farPlane - nearPlane;
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    // +z ahead: w is the camera-space depth itself (GL's usual matrix uses -z).
    r.at(2, 2) = (farPlane + nearPlane) / depth;
    // With near 1 and far 3 the row is z * 2 - 3: depth 1 gives -1 / 1 = -1, and depth 3 gives 3 /
    // 3 = 1.
    r.at(2, 3) = -2.0f * farPlane * nearPlane / depth;
    r.at(3, 2) = 1.0f;
    return r;
}

// The bottom row stays that of identity, so w is 1 and size on screen does not depend on depth.
// With near 1 and far 3, z maps to z - 2, again -1 to 1. Size, aspect and far minus near must not
// be 0.
Matrix4x4 Matrix4x4::orthographic(float size, float aspect, float nearPlane, float farPlane) {
    Matrix4x4 r = identity();
    float depth = farPlane - nearPlane;
    r.at(0, 0) = 1.0f / (size * aspect);
    r.at(1, 1) = 1.0f / size;
    r.at(2, 2) = 2.0f / depth;
    r.at(2, 3) = -(farPlane + nearPlane) / depth;
    return r;
}

Matrix4x4 Matrix4x4::screenPixels(float width, float height) {
    Matrix4x4 r = identity();
    r.at(0, 0) = 2.0f / width;
    r.at(0, 3) = -1.0f;
    // Negative because pixel y grows downwards and clip y upwards: y = 0 lands on 1 and y = height
    // on -1.
    r.at(1, 1) = -2.0f / height;
    r.at(1, 3) = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::localToWorld(const Transform& t) {
    // Kept on the transform while its chain is unchanged: the same product every time.
    Matrix4x4 r;
    // The stamp saved with the matrix decides whether it still holds; on a hit no parent is
    // visited.
    if (t.cacheCurrent(t.worldMatrixAt_)) {
        r.m = t.worldMatrix_;
        return r;
    }
    Matrix4x4 local = TRS(t.localPosition(), t.localRotation(), t.localScale());
    // The parent's matrix stands on the left, so the local transform is applied first. The
    // recursion leaves a stored matrix on each ancestor it had to compute, which siblings can then
    // reuse.
    r = t.parent() ? localToWorld(*t.parent()) * local : local;
    t.worldMatrix_ = r.m;
    // Matrix and stamp must be written together: a new stamp on an old matrix would pass the check
    // above and return a stale pose.
    t.worldMatrixAt_ = t.poseClock();
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    // The product is gathered in a separate matrix, so the operands may be the same object as each
    // other or as the target of the assignment.
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
            r.at(row, c) = s;
        }
    return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z + at(0, 3) * v.w,
            at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z + at(1, 3) * v.w,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z + at(2, 3) * v.w,
            at(3, 0) * v.x + at(3, 1) * v.y + at(3, 2) * v.z + at(3, 3) * v.w};
}

Vector3 Matrix4x4::multiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4(p.x, p.y, p.z, 1);
    if (r.w == 0) return {r.x, r.y, r.z};
    return {r.x / r.w, r.y / r.w, r.z / r.w};
}

// Treats v as having w = 0, which drops the translation column. Rotation and scale still apply, so
// the length can change.
Vector3 Matrix4x4::multiplyVector(Vector3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z, at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::transposed() const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) r.at(row, c) = at(c, row);
    return r;
}

Matrix4x4 Matrix4x4::inverse() const {
    // Cofactor expansion in double, as in the classic 4x4 inverse.
    double a[16], inv[16];
    // The formula below works on the flat array whether it is stored by rows or by columns,
    // because the inverse of a transpose is the transpose of the inverse.
    for (int i = 0; i < 16; ++i) a[i] = m[static_cast<std::size_t>(i)];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // At this point inv holds the adjugate, so four products with its entries give the determinant
    // without further cofactors.
    double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // The limit is absolute, not relative to the entries: a uniform scale of 1e-7 has determinant
    // 1e-21 and already counts as singular.
    if (std::fabs(det) < 1e-20) return identity();
    Matrix4x4 r;
    for (int i = 0; i < 16; ++i) r.m[static_cast<std::size_t>(i)] = static_cast<float>(inv[i] / det);
    return r;
}

}  // namespace engine
