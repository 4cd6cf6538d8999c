/*
 * Implements the colour, angle, vector, rotation and box helpers on top of glm. Angles are in
 * degrees at the interface and in radians only inside the trigonometric calls. Degenerate input,
 * such as vectors of almost no length, mostly gets a fixed fallback instead of a division by zero.
 * The rotation functions build on each other: YawOnly uses LookRotation, and RotateTowards uses
 * Angle and Slerp.
 */
#include "engine/core/Math.h"

#include <glm/gtx/quaternion.hpp>

namespace engine {

Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = math::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace math {
int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }  // default rounding mode: ties to even

// From 10 to 350 the wrapped difference is 340, which becomes -20; from 350 to 10 it is 20 and
// stays.
float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

Vec3 Normalized(const Vec3& v) {
    float len = glm::length(v);
    return len > 1e-5f ? v / len : Vec3(0);
}

Vec3 MoveTowards(const Vec3& cur, const Vec3& target, float maxDelta) {
    Vec3 d = target - cur;
    float len = glm::length(d);
    // Returning the target itself avoids overshoot and rounding drift. The zero test protects the
    // division below when maxDelta is negative.
    if (len <= maxDelta || len == 0.0f) return target;
    return cur + d / len * maxDelta;
}

float Angle(const Vec3& a, const Vec3& b) {
    float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors slightly past 1, where acos returns NaN.
    float d = Clamp(glm::dot(a, b) / denom, -1.0f, 1.0f);
    return std::acos(d) * Rad2Deg;
}

float SignedAngle(const Vec3& a, const Vec3& b, const Vec3& axis) {
    float ang = Angle(a, b);
    float s = glm::dot(axis, glm::cross(a, b));
    // Forward to Right about Up gives +90, the reverse -90. Where the cross product has no part
    // along the axis, the angle stays positive.
    return s < 0 ? -ang : ang;
}

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& n) {
    float sq = glm::dot(n, n);
    if (sq < 1e-15f) return v;
    // Dividing by the squared length means n need not be normalised.
    return v - n * (glm::dot(v, n) / sq);
}

Quat AngleAxis(float degrees, const Vec3& axis) { return glm::angleAxis(degrees * Deg2Rad, Normalized(axis)); }

Quat Euler(float x, float y, float z) {
    // Z first, then X, then Y: q = Qy * Qx * Qz.
    return AngleAxis(y, Up) * AngleAxis(x, Right) * AngleAxis(z, Forward);
}

Vec3 EulerAngles(const Quat& qin) {
    Quat q = glm::normalize(qin);
    glm::mat3 m = glm::mat3_cast(q);
    // m = Ry * Rx * Rz; m[col][row]
    float sx = -m[2][1];
    sx = Clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Near a pitch of 90 degrees up or down, yaw and roll turn about the same axis and cannot be
    // told apart. Roll is then set to 0 and yaw takes the whole turn: Euler(90, 30, 10) reads back
    // as about (90, 20, 0).
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float rad) { return Repeat(rad * Rad2Deg, 360.0f); };
    Vec3 e{wrap(x), wrap(y), wrap(z)};
    // A tiny negative angle wraps to almost 360 or 360 itself; report it as 0.
    for (int i = 0; i < 3; ++i)
        if (e[i] >= 359.9999f) e[i] = 0.0f;
    return e;
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = Normalized(forward);
    if (glm::length(f) < 0.5f) return Quat(1, 0, 0, 0);
    Vec3 r = glm::cross(up, f);
    // When up is parallel to forward the cross product vanishes and another axis stands in:
    // forward (0,1,0) with the default up gives r = (0,0,1).
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1) == f ? Vec3(0, 1, 0) : Vec3(1, 0, 0), f);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence the absolute value. The dot product is the cosine of
    // half the angle, hence the factor 2 below. Differences under about 0.16 degrees count as 0,
    // which makes RotateTowards land exactly on its target.
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    d = std::min(d, 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * Rad2Deg;
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

Quat Nlerp(const Quat& a, const Quat& b, float t) {
    t = Clamp01(t);
    // Flip b when the two lie in opposite halves, so the blend takes the shorter way round.
    Quat bb = glm::dot(a, b) < 0 ? -b : b;
    Quat r(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t);
    return glm::normalize(r);
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float ang = Angle(from, to);
    if (ang == 0.0f) return to;
    return Slerp(from, to, std::min(1.0f, maxDegrees / ang));
}

Quat YawOnly(const Quat& q) {
    Vec3 f = q * Forward;
    f.y = 0;
    // Looking straight up or down leaves no heading, so the result is the identity.
    if (glm::length(f) < 1e-6f) return Quat(1, 0, 0, 0);
    return LookRotation(f, Up);
}
}  // namespace math

// A default Bounds is a point at the origin, so growing one keeps the origin inside. Start from
// the first point or box instead.
void Bounds::Encapsulate(const Vec3& p) {
    Vec3 mn = glm::min(Min(), p), mx = glm::max(Max(), p);
    *this = FromMinMax(mn, mx);
}
void Bounds::Encapsulate(const Bounds& b) {
    Vec3 mn = glm::min(Min(), b.Min()), mx = glm::max(Max(), b.Max());
    *this = FromMinMax(mn, mx);
}
bool Bounds::Intersects(const Bounds& b) const {
    Vec3 a0 = Min(), a1 = Max(), b0 = b.Min(), b1 = b.Max();
    // Boxes that merely touch count as intersecting.
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}
bool Bounds::Contains(const Vec3& p) const {
    Vec3 a0 = Min(), a1 = Max();
    return p.x >= a0.x && p.x <= a1.x && p.y >= a0.y && p.y <= a1.y && p.z >= a0.z && p.z <= a1.z;
}

}  // namespace engine
