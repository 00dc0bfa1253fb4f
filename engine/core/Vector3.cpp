#include "engine/core/Vector3.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {

namespace {

// Double-precision helpers: angles between float vectors lose several digits when the
// intermediate products are kept in float.
struct D3 {
    double x, y, z;
};
D3 toD(Vector3 v) { return {v.x, v.y, v.z}; }
double dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3 cross(D3 a, D3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double length(D3 a) { return std::sqrt(dot(a, a)); }
D3 scaled(D3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
D3 plus(D3 a, D3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

constexpr float kZeroLength = 1e-5f;

}  // namespace

Vector3 Vector3::normalized() const {
    float m = magnitude();
    if (m < kZeroLength) return zero();
    return {x / m, y / m, z / m};
}

Vector3 Vector3::Cross(Vector3 a, Vector3 b) {
    // The usual component formula. With x right, y up and z forward it yields
    // Cross(right, up) == forward, which is the left-handed convention we want.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    if (from.magnitude() < kZeroLength || to.magnitude() < kZeroLength) return 0.0f;
    D3 a = toD(from), b = toD(to);
    // atan2 of |a x b| and a.b stays accurate for tiny and near-180 angles, where acos does not.
    double rad = std::atan2(length(cross(a, b)), dot(a, b));
    return static_cast<float>(rad * (180.0 / 3.14159265358979323846));
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    if (t <= 0.0f) return a;
    if (t >= 1.0f) return b;
    float la = a.magnitude(), lb = b.magnitude();
    // With a zero end there is no direction to turn; the linear blend already has the
    // surviving direction and a linearly interpolated length.
    if (la < kZeroLength || lb < kZeroLength) return LerpUnclamped(a, b, t);

    D3 da = scaled(toD(a), 1.0 / la), db = scaled(toD(b), 1.0 / lb);
    double c = std::clamp(dot(da, db), -1.0, 1.0);
    // Unit vector orthogonal to da in the plane of the turn.
    D3 ortho = plus(db, scaled(da, -c));
    double orthoLen = length(ortho);
    double theta = std::atan2(orthoLen, c);
    if (orthoLen < 1e-7) {
        if (c > 0) {
            ortho = {0, 0, 0};  // same direction: only the length changes
            theta = 0;
        } else {
            // Opposite directions: any plane through a will do. Take the world axis least
            // aligned with a (x before y before z on ties); the path then passes through
            // Cross(a, that axis), e.g. forward -> back turns through up.
            D3 axis{1, 0, 0};
            double ax = std::fabs(da.x), ay = std::fabs(da.y), az = std::fabs(da.z);
            if (ay < ax && ay <= az) axis = {0, 1, 0};
            else if (az < ax && az < ay) axis = {0, 0, 1};
            D3 p = cross(da, axis);
            ortho = scaled(p, 1.0 / length(p));
            theta = 3.14159265358979323846;
        }
    } else {
        ortho = scaled(ortho, 1.0 / orthoLen);
    }
    double s = t * theta;
    D3 dir = plus(scaled(da, std::cos(s)), scaled(ortho, std::sin(s)));
    double len = la + (static_cast<double>(lb) - la) * t;
    return {static_cast<float>(dir.x * len), static_cast<float>(dir.y * len), static_cast<float>(dir.z * len)};
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    Vector3 d = target - current;
    float dist = d.magnitude();
    if (dist <= maxDistanceDelta || dist == 0.0f) return target;
    return current + d / dist * maxDistanceDelta;
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
    float sqr = onNormal.sqrMagnitude();
    if (sqr < Mathf::Epsilon) return zero();
    return onNormal * (Dot(v, onNormal) / sqr);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }

}  // namespace engine
