#pragma once
#include "engine/core/Math.h"

namespace engine {

/// Six planes of a view-projection (GL clip space), normals pointing inwards.
struct Frustum {
    Vec4 Planes[6];

    static Frustum FromMatrix(const Mat4& viewProjection);
    /// False only when the box lies wholly outside one plane (conservative: may keep a few boxes
    /// near the corners that are actually outside).
    bool Intersects(const Bounds& box) const;
    /// Whether the box, swept `length` along `dir`, can reach inside: the region a caster's shadow
    /// can fall on. False only when the whole sweep lies outside one plane.
    bool IntersectsSwept(const Bounds& box, const Vec3& dir, float length) const;
};

}  // namespace engine
