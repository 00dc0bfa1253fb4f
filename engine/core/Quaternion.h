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
    // Each angle in [0, 360); pitch (x) taken from [-90, 90] and wrapped, so x is in
    // [0, 90] or [270, 360). Euler(100, 0, 0) reads back as the equivalent (80, 180, 180).
    // Within 0.06 deg of a pole (pitch +-90) roll is reported as 0 and the whole turn
    // about the vertical as yaw.
    Vector3 eulerAngles() const;
    // Positive angles turn y towards z about x, z towards x about y, x towards y about z
    // (so +90 about y turns forward into right). Identity for a zero axis.
    static Quaternion AngleAxis(float angle, Vector3 axis);
    // Rotation that turns `from` onto `to` (shortest arc). Identity when either is zero;
    // for opposite vectors half a turn about the world axis least aligned with `from`
    // crossed with it.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    // Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
    // Identity for a zero forward. When up is zero or parallel to forward, the shortest
    // turn from the world forward onto `forward`.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    // Exact inverse (conjugate over the squared norm); identity for a zero quaternion.
    static Quaternion Inverse(Quaternion q);
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Angle in degrees, [0, 180], of the rotation taking a to b (q and -q are the same).
    static float Angle(Quaternion a, Quaternion b);
    // Normalised linear interpolation, t clamped, along the shorter way.
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    // Spherical interpolation, t clamped, along the shorter way.
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    // Turns from towards to by at most maxDegreesDelta, never past it; a negative delta
    // turns away.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
    // Unit quaternion; identity for a (near) zero one.
    static Quaternion Normalize(Quaternion q);
    Quaternion normalized() const { return Normalize(*this); }

    // Both products work in double (the float inputs are exact there), so the only rounding
    // is the final cast back to float. Inline: they are in the innermost loops of the frame.
    Quaternion operator*(Quaternion o) const {  // apply o first, then this
        double ax = x, ay = y, az = z, aw = w, bx = o.x, by = o.y, bz = o.z, bw = o.w;
        return {static_cast<float>(aw * bx + ax * bw + ay * bz - az * by),
                static_cast<float>(aw * by - ax * bz + ay * bw + az * bx),
                static_cast<float>(aw * bz + ax * by - ay * bx + az * bw),
                static_cast<float>(aw * bw - ax * bx - ay * by - az * bz)};
    }
    Vector3 operator*(Vector3 v) const {  // rotate v
        // v' = v + 2w(u x v) + 2u x (u x v), u the vector part.
        double ux = x, uy = y, uz = z, qw = w;
        double vx = v.x, vy = v.y, vz = v.z;
        double tx = 2.0 * (uy * vz - uz * vy), ty = 2.0 * (uz * vx - ux * vz), tz = 2.0 * (ux * vy - uy * vx);
        return {static_cast<float>(vx + qw * tx + (uy * tz - uz * ty)),
                static_cast<float>(vy + qw * ty + (uz * tx - ux * tz)),
                static_cast<float>(vz + qw * tz + (ux * ty - uy * tx))};
    }
    constexpr bool operator==(const Quaternion&) const = default;
};

}  // namespace engine
