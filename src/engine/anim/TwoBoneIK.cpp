#include "engine/anim/TwoBoneIK.h"

#include <cmath>

namespace engine {

namespace {
constexpr float Epsilon = 1e-6f;

// Shortest rotation taking direction a onto direction b (both non-zero).
Quat FromTo(const Vec3& a, const Vec3& b) {
    Vec3 na = glm::normalize(a), nb = glm::normalize(b);
    float d = glm::dot(na, nb);
    if (d > 1.0f - 1e-7f) return Quat(1, 0, 0, 0);
    if (d < -1.0f + 1e-7f) {
        Vec3 axis = glm::cross(na, math::Right);
        if (glm::length(axis) < 1e-3f) axis = glm::cross(na, math::Up);
        return glm::angleAxis(Pi, glm::normalize(axis));
    }
    Vec3 axis = glm::normalize(glm::cross(na, nb));
    return glm::angleAxis(std::acos(math::Clamp(d, -1.0f, 1.0f)), axis);
}

Vec3 AnyPerpendicular(const Vec3& v) {
    Vec3 p = glm::cross(v, math::Up);
    if (glm::length(p) < 1e-4f) p = glm::cross(v, math::Right);
    return glm::normalize(p);
}
}  // namespace

TwoBoneIKResult SolveTwoBoneIK(const Vec3& rootPos, const Vec3& midPos, const Vec3& tipPos, const Vec3& target,
                               const Vec3& hint) {
    TwoBoneIKResult r;
    r.MidPosition = midPos;
    r.TipPosition = tipPos;
    Vec3 upper = midPos - rootPos, lower = tipPos - midPos;
    float a = glm::length(upper), b = glm::length(lower);
    if (a < Epsilon || b < Epsilon) return r;

    Vec3 toTarget = target - rootPos;
    float reach = glm::length(toTarget);
    float c = math::Clamp(reach, std::fabs(a - b) + Epsilon, a + b);
    r.Reached = reach <= a + b + 1e-5f && reach >= std::fabs(a - b) - 1e-5f;

    // 1. Bend the mid joint to the interior angle that spans c (law of cosines), about the current
    //    bend axis so a hinge stays a hinge.
    Vec3 axis = glm::cross(upper, lower);
    if (glm::length(axis) < Epsilon * a * b) {
        axis = glm::cross(upper, hint - rootPos);
        if (glm::length(axis) < Epsilon * a) axis = AnyPerpendicular(upper);
    }
    axis = glm::normalize(axis);
    float bendNow = std::acos(math::Clamp(glm::dot(upper, lower) / (a * b), -1.0f, 1.0f));
    float interior = std::acos(math::Clamp((a * a + b * b - c * c) / (2 * a * b), -1.0f, 1.0f));
    float bendWanted = Pi - interior;
    r.MidDelta = glm::angleAxis(bendWanted - bendNow, axis);
    Vec3 tip1 = midPos + r.MidDelta * lower;

    // 2. Swing the root so the tip lies on the line to the target.
    Vec3 dir = reach > Epsilon ? toTarget / reach : glm::normalize(tip1 - rootPos);
    Quat swing = FromTo(tip1 - rootPos, dir);

    // 3. Twist about that line so the mid joint sits on the hint's side.
    Quat twist(1, 0, 0, 0);
    Vec3 mid2 = swing * upper;
    Vec3 midOff = mid2 - dir * glm::dot(mid2, dir);
    Vec3 hintOff = (hint - rootPos) - dir * glm::dot(hint - rootPos, dir);
    if (glm::length(midOff) > 1e-5f * a && glm::length(hintOff) > Epsilon) {
        float angle = math::SignedAngle(midOff, hintOff, dir) * Deg2Rad;
        twist = glm::angleAxis(angle, dir);
    }
    r.RootDelta = glm::normalize(twist * swing);
    r.MidPosition = rootPos + r.RootDelta * upper;
    r.TipPosition = rootPos + r.RootDelta * (upper + r.MidDelta * lower);
    return r;
}

}  // namespace engine
