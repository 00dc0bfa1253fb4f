#pragma once
// Scalar helpers. Angles are in degrees unless a name says otherwise.
#include <cmath>

namespace engine::Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1.17549435e-38f;

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// t is clamped to [0, 1].
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Inverse of Lerp, clamped; 0 when a == b.
float InverseLerp(float a, float b, float v);
// Steps from current towards target by at most maxDelta, never past it.
float MoveTowards(float current, float target, float maxDelta);
// Shortest signed difference between two angles, in (-180, 180].
float DeltaAngle(float current, float target);
// Lerp between angles along the shortest way round.
float LerpAngle(float a, float b, float t);
// t wrapped into [0, length).
float Repeat(float t, float length);
float PingPong(float t, float length);
float Sign(float v);  // 1 for v >= 0, else -1
bool Approximately(float a, float b);
inline float Abs(float v) { return std::fabs(v); }
inline float Sqrt(float v) { return std::sqrt(v); }
inline float Sin(float radians) { return std::sin(radians); }
inline float Cos(float radians) { return std::cos(radians); }
inline int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
inline int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
// Rounds half to even, as the float formatting of scores expects.
int RoundToInt(float v);

}  // namespace engine::Mathf
