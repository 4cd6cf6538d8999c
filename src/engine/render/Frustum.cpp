/*
 * Pulls the six clipping planes out of a view-projection matrix and tests boxes against them,
 * comparing the centre's distance with the box's reach along each normal.
 */
#include "engine/render/Frustum.h"

namespace engine {

Frustum Frustum::FromMatrix(const Mat4& m) {
    Frustum f;
    // glm indexes columns first, so a row takes the same element of each column.
    Vec4 row0{m[0][0], m[1][0], m[2][0], m[3][0]};
    Vec4 row1{m[0][1], m[1][1], m[2][1], m[3][1]};
    Vec4 row2{m[0][2], m[1][2], m[2][2], m[3][2]};
    Vec4 row3{m[0][3], m[1][3], m[2][3], m[3][3]};
    f.Planes[0] = row3 + row0;  // left
    f.Planes[1] = row3 - row0;  // right
    f.Planes[2] = row3 + row1;  // bottom
    f.Planes[3] = row3 - row1;  // top
    f.Planes[4] = row3 + row2;  // near
    f.Planes[5] = row3 - row2;  // far
    // Unit normals turn the dot products below into distances; a zero normal stays undivided.
    for (Vec4& p : f.Planes) {
        float len = glm::length(Vec3(p));
        if (len > 0) p /= len;
    }
    return f;
}

bool Frustum::Intersects(const Bounds& box) const {
    for (const Vec4& p : Planes) {
        Vec3 n{p};
        float dist = glm::dot(n, box.Center) + p.w;
        float radius = glm::dot(glm::abs(n), box.Extents);
        if (dist + radius < 0) return false;
    }
    return true;
}

bool Frustum::IntersectsSwept(const Bounds& box, const Vec3& dir, float length) const {
    for (const Vec4& p : Planes) {
        Vec3 n{p};
        // The sweep's furthest reach inwards is at one of its two ends.
        float start = glm::dot(n, box.Center) + p.w + glm::dot(glm::abs(n), box.Extents);
        // Moving 5 straight against a normal lowers the reach by 5.
        float end = start + glm::dot(n, dir) * length;
        if (start < 0 && end < 0) return false;
    }
    return true;
}

}  // namespace engine
