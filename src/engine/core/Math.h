#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

constexpr float Pi = 3.14159265358979f;
constexpr float Deg2Rad = Pi / 180.0f;
constexpr float Rad2Deg = 180.0f / Pi;
constexpr float Infinity = std::numeric_limits<float>::infinity();
constexpr float MaxFloat = std::numeric_limits<float>::max();

/// RGBA colour, components usually 0..1 (HDR values above 1 are allowed).
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static Color Lerp(const Color& a, const Color& b, float t);
};

namespace math {
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
/// 0 when a == b.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
inline float MoveTowards(float cur, float target, float maxDelta) {
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + (target > cur ? maxDelta : -maxDelta);
}
/// Equal within a relative tolerance suitable for game floats.
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1754944e-38f * 8.0f);
}
/// Wraps t into [0, length).
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
/// Integer wrap into [0, length), also for negative values.
inline int Repeat(int t, int length) { return length > 0 ? ((t % length) + length) % length : 0; }
/// Nearest integer, ties to even (2.5 -> 2, 3.5 -> 4).
int RoundToInt(float v);
inline int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
inline int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
inline float Sign(float v) { return v >= 0 ? 1.0f : -1.0f; }
/// Shortest difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float current, float target);

Vec3 Normalized(const Vec3& v);  ///< zero when the length is below 1e-5
Vec3 MoveTowards(const Vec3& cur, const Vec3& target, float maxDelta);
/// Unsigned angle in degrees; 0 when either vector is shorter than 1e-15.
float Angle(const Vec3& a, const Vec3& b);
/// Signed angle from a to b about axis, degrees.
float SignedAngle(const Vec3& a, const Vec3& b, const Vec3& axis);
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal);
inline Vec3 Flatten(const Vec3& v) { return {v.x, 0.0f, v.z}; }

/// Euler angles in degrees, applied Z, then X, then Y.
Quat Euler(float x, float y, float z);
inline Quat Euler(const Vec3& e) { return Euler(e.x, e.y, e.z); }
/// Euler angles in degrees read back in 0..360.
Vec3 EulerAngles(const Quat& q);
Quat AngleAxis(float degrees, const Vec3& axis);
/// Rotation whose +Z looks along forward with the given up.
Quat LookRotation(const Vec3& forward, const Vec3& up = {0, 1, 0});
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float Angle(const Quat& a, const Quat& b);
Quat Slerp(const Quat& a, const Quat& b, float t);
Quat Nlerp(const Quat& a, const Quat& b, float t);
/// Rotation about world up by the yaw of q.
Quat YawOnly(const Quat& q);

inline bool LayerInMask(uint32_t mask, int layer) { return (mask >> (static_cast<unsigned>(layer) % 32u)) & 1u; }

constexpr Vec3 Forward{0, 0, 1};
constexpr Vec3 Up{0, 1, 0};
constexpr Vec3 Right{1, 0, 0};
}  // namespace math

/// Axis-aligned box.
struct Bounds {
    Vec3 Center{0};
    Vec3 Extents{0};  ///< half size
    Vec3 Min() const { return Center - Extents; }
    Vec3 Max() const { return Center + Extents; }
    Vec3 Size() const { return Extents * 2.0f; }
    void Encapsulate(const Vec3& p);
    void Encapsulate(const Bounds& b);
    bool Intersects(const Bounds& b) const;
    bool Contains(const Vec3& p) const;
    static Bounds FromMinMax(const Vec3& mn, const Vec3& mx) { return {(mn + mx) * 0.5f, (mx - mn) * 0.5f}; }
};

}  // namespace engine
