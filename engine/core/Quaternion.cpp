#include "engine/core/Quaternion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg2Rad = kPi / 180.0;
constexpr double kRad2Deg = 180.0 / kPi;

// The conversions below work in double: the float inputs are exact in double, so the
// only rounding left is the final cast back to float.
struct DQ {
    double x, y, z, w;
};
DQ toD(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Quaternion toF(DQ q) {
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z), static_cast<float>(q.w)};
}
DQ mul(DQ a, DQ b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
double dot(DQ a, DQ b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
DQ normalizedOrIdentity(DQ q) {
    double n = std::sqrt(dot(q, q));
    if (!(n > 1e-12)) return {0, 0, 0, 1};
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}
DQ axisAngle(double ax, double ay, double az, double degrees) {
    double h = degrees * kDeg2Rad * 0.5;
    double s = std::sin(h);
    return {ax * s, ay * s, az * s, std::cos(h)};
}

// Wraps into [0, 360); the float cast can round 359.99999... up to 360, which maps to 0.
float wrapDegrees(double a) {
    a = std::fmod(a, 360.0);
    if (a < 0) a += 360.0;
    float f = static_cast<float>(a);
    return f >= 360.0f ? 0.0f : f;
}

// Rotation whose columns are the given orthonormal basis vectors.
DQ fromBasis(double m00, double m10, double m20,   // x axis (column 0)
             double m01, double m11, double m21,   // y axis (column 1)
             double m02, double m12, double m22) { // z axis (column 2)
    double trace = m00 + m11 + m22;
    DQ q;
    if (trace > 0) {
        double s = std::sqrt(trace + 1.0) * 2.0;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s};
    } else if (m00 > m11 && m00 > m22) {
        double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        q = {0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        q = {(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s};
    }
    return normalizedOrIdentity(q);
}

// Shortest-arc rotation between unit vectors (double precision).
DQ fromTo(double fx, double fy, double fz, double tx, double ty, double tz) {
    double cx = fy * tz - fz * ty, cy = fz * tx - fx * tz, cz = fx * ty - fy * tx;
    double c = fx * tx + fy * ty + fz * tz;
    double s = std::sqrt(cx * cx + cy * cy + cz * cz);
    if (s < 1e-7) {
        if (c > 0) return {0, 0, 0, 1};
        // Opposite: half a turn about an axis perpendicular to `from`; use the world axis
        // least aligned with it so the choice is stable.
        double ax = std::fabs(fx), ay = std::fabs(fy), az = std::fabs(fz);
        double px = 1, py = 0, pz = 0;
        if (ay < ax && ay <= az) { px = 0; py = 1; }
        else if (az < ax && az < ay) { px = 0; pz = 1; }
        double nx = fy * pz - fz * py, ny = fz * px - fx * pz, nz = fx * py - fy * px;
        double n = std::sqrt(nx * nx + ny * ny + nz * nz);
        return {nx / n, ny / n, nz / n, 0};
    }
    double angle = std::atan2(s, c);
    double h = std::sin(angle * 0.5) / s;
    return {cx * h, cy * h, cz * h, std::cos(angle * 0.5)};
}

}  // namespace

Quaternion Quaternion::Euler(float x, float y, float z) {
    DQ qx = axisAngle(1, 0, 0, x), qy = axisAngle(0, 1, 0, y), qz = axisAngle(0, 0, 1, z);
    return toF(mul(qy, mul(qx, qz)));
}

Vector3 Quaternion::eulerAngles() const {
    DQ q = normalizedOrIdentity(toD(*this));
    // Rotation matrix R = Ry * Rx * Rz. Its entries give:
    //   R12 = -sin(x), R02 = sin(y)cos(x), R22 = cos(y)cos(x), R10 = sin(z)cos(x), R11 = cos(z)cos(x).
    double sinX = 2.0 * (q.w * q.x - q.y * q.z);
    double r02 = 2.0 * (q.x * q.z + q.w * q.y), r22 = 1.0 - 2.0 * (q.x * q.x + q.y * q.y);
    double r10 = 2.0 * (q.x * q.y + q.w * q.z), r11 = 1.0 - 2.0 * (q.x * q.x + q.z * q.z);
    double cosX = std::sqrt(r10 * r10 + r11 * r11);
    double ex, ey, ez;
    // Near a pole R10 and R11 shrink with cos(x) while float rounding of the components
    // stays around 1e-7, so the split between yaw and roll turns into noise. Below 1e-3
    // (0.06 deg from the pole) snap to it: roll 0 and the whole turn as yaw. That costs at
    // most 0.06 deg of accuracy; the noise it avoids would be far larger.
    if (cosX < 1e-3) {
        ex = sinX > 0 ? 90.0 : -90.0;
        ez = 0.0;
        // With cos(x) = 0 and z = 0: R00 = cos(y), R20 = -sin(y) for either pole.
        double r00 = 1.0 - 2.0 * (q.y * q.y + q.z * q.z);
        double r20 = 2.0 * (q.x * q.z - q.w * q.y);
        ey = std::atan2(-r20, r00) * kRad2Deg;
    } else {
        ex = std::atan2(sinX, cosX) * kRad2Deg;  // in [-90, 90]
        ey = std::atan2(r02, r22) * kRad2Deg;
        ez = std::atan2(r10, r11) * kRad2Deg;
    }
    return {wrapDegrees(ex), wrapDegrees(ey), wrapDegrees(ez)};
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
    double ax = axis.x, ay = axis.y, az = axis.z;
    double n = std::sqrt(ax * ax + ay * ay + az * az);
    if (n < 1e-12) return identity();
    return toF(axisAngle(ax / n, ay / n, az / n, angle));
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    double fl = from.magnitude(), tl = to.magnitude();
    if (fl < 1e-12 || tl < 1e-12) return identity();
    return toF(fromTo(from.x / fl, from.y / fl, from.z / fl, to.x / tl, to.y / tl, to.z / tl));
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    double fl = forward.magnitude();
    if (fl < 1e-12) return identity();
    double zx = forward.x / fl, zy = forward.y / fl, zz = forward.z / fl;
    // right = Cross(up, forward), then up' = Cross(forward, right).
    double rx = up.y * zz - up.z * zy, ry = up.z * zx - up.x * zz, rz = up.x * zy - up.y * zx;
    double rl = std::sqrt(rx * rx + ry * ry + rz * rz);
    double ul = up.magnitude();
    if (ul < 1e-12 || rl < 1e-6 * ul) {
        // Up is zero or along forward: no roll can be read from it, so take the shortest
        // turn from the world forward.
        return toF(fromTo(0, 0, 1, zx, zy, zz));
    }
    rx /= rl; ry /= rl; rz /= rl;
    double ux = zy * rz - zz * ry, uy = zz * rx - zx * rz, uz = zx * ry - zy * rx;
    return toF(fromBasis(rx, ry, rz, ux, uy, uz, zx, zy, zz));
}

Quaternion Quaternion::Inverse(Quaternion q) {
    double n = dot(toD(q), toD(q));
    if (!(n > 1e-24)) return identity();
    return toF({-q.x / n, -q.y / n, -q.z / n, q.w / n});
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The angle of the relative rotation a^-1 * b, via atan2 so that tiny angles keep
    // their precision.
    DQ da = normalizedOrIdentity(toD(a)), db = normalizedOrIdentity(toD(b));
    DQ r = mul({-da.x, -da.y, -da.z, da.w}, db);
    double v = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    double angle = 2.0 * std::atan2(v, std::fabs(r.w)) * kRad2Deg;
    return static_cast<float>(angle);
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    double tt = Mathf::Clamp01(t);
    DQ da = toD(a), db = toD(b);
    if (dot(da, db) < 0) db = {-db.x, -db.y, -db.z, -db.w};
    DQ r{da.x + (db.x - da.x) * tt, da.y + (db.y - da.y) * tt, da.z + (db.z - da.z) * tt,
         da.w + (db.w - da.w) * tt};
    return toF(normalizedOrIdentity(r));
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    DQ da = normalizedOrIdentity(toD(a)), db = normalizedOrIdentity(toD(b));
    double c = dot(da, db);
    if (c < 0) {
        db = {-db.x, -db.y, -db.z, -db.w};
        c = -c;
    }
    double wa, wb;
    if (c > 0.9999995) {
        // Nearly the same rotation: sin(theta) is too small to divide by.
        wa = 1.0 - t;
        wb = t;
    } else {
        double theta = std::acos(std::min(c, 1.0));
        double s = std::sin(theta);
        wa = std::sin((1.0 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    DQ r{da.x * wa + db.x * wb, da.y * wa + db.y * wb, da.z * wa + db.z * wb, da.w * wa + db.w * wb};
    return toF(normalizedOrIdentity(r));
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    if (maxDegreesDelta >= angle) return to;
    return SlerpUnclamped(from, to, maxDegreesDelta / angle);
}

Quaternion Quaternion::Normalize(Quaternion q) { return toF(normalizedOrIdentity(toD(q))); }

}  // namespace engine
