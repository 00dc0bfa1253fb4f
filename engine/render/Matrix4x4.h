#pragma once
// A 4x4 matrix of floats for the renderer and the camera. Column-major storage (m[column * 4 +
// row]), column vectors: `a * b` applies b first. The frame is the engine's left-handed one;
// the perspective matrix maps camera space (x right, y up, +z ahead) straight to GL clip space,
// which is where the left-handed world meets GL.
#include <array>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"

namespace engine {

class Transform;

struct Matrix4x4 {
    std::array<float, 16> m{};

    static Matrix4x4 identity();
    static Matrix4x4 translate(Vector3 t);
    static Matrix4x4 scale(Vector3 s);
    static Matrix4x4 rotate(Quaternion q);
    // Translation * rotation * scale.
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    // Vertical field of view in degrees; camera-space depth in [near, far] maps to [-1, 1].
    static Matrix4x4 perspective(float fieldOfView, float aspect, float nearPlane, float farPlane);
    // Camera-space box of half height `size` (half width size * aspect).
    static Matrix4x4 orthographic(float size, float aspect, float nearPlane, float farPlane);
    // Pixels of a width x height screen, origin at the top-left and y down, to clip space.
    static Matrix4x4 screenPixels(float width, float height);
    // The object's full local-to-world matrix, through all its parents.
    static Matrix4x4 localToWorld(const Transform& t);

    float& at(int row, int column) { return m[static_cast<std::size_t>(column * 4 + row)]; }
    float at(int row, int column) const { return m[static_cast<std::size_t>(column * 4 + row)]; }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(Vector4 v) const;
    // Full transform with the division by w (for projections); w 0 gives the undivided x, y, z.
    Vector3 multiplyPoint(Vector3 p) const;
    // Affine transform (ignores the bottom row).
    Vector3 multiplyPoint3x4(Vector3 p) const {
        return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    }
    Vector3 multiplyVector(Vector3 v) const;  // no translation
    Matrix4x4 transposed() const;
    // General inverse; identity when the matrix is singular.
    Matrix4x4 inverse() const;
};

}  // namespace engine
