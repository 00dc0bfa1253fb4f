#pragma once
#include "engine/core/Vector3.h"

namespace engine {

// Unit quaternion for rotations in the left-handed frame; angles in degrees.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

    // Rotates by z about Z, then by x about X, then by y about Y: q = qy * qx * qz.
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    // Each angle in [0, 360); pitch (x) taken from [-90, 90] and wrapped.
    Vector3 eulerAngles() const;
    static Quaternion AngleAxis(float angle, Vector3 axis);
    // Rotation that turns `from` onto `to` (shortest arc).
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    // Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
    // Identity for a zero forward.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    static Quaternion Inverse(Quaternion q);
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Angle in degrees between two rotations.
    static float Angle(Quaternion a, Quaternion b);
    // Normalised linear interpolation, t clamped, along the shorter way.
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    // Spherical interpolation, t clamped, along the shorter way.
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
    static Quaternion Normalize(Quaternion q);
    Quaternion normalized() const { return Normalize(*this); }

    Quaternion operator*(Quaternion o) const;   // apply o first, then this
    Vector3 operator*(Vector3 v) const;         // rotate v
    constexpr bool operator==(const Quaternion&) const = default;
};

}  // namespace engine
