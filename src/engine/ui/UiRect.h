#pragma once
#include <array>

#include <glm/mat3x3.hpp>

#include "engine/core/Math.h"

namespace engine {

/// 2-D affine map (column-major, third column is the translation).
using Mat3 = glm::mat3;

/// Rectangle: X, Y is the minimum corner. In layout space (canvas units, y up) that is the
/// bottom-left corner; in screen space (pixels, origin top-left) it is the top-left corner.
struct UiRect {
    float X = 0, Y = 0, Width = 0, Height = 0;

    Vec2 Min() const { return {X, Y}; }
    Vec2 Max() const { return {X + Width, Y + Height}; }
    Vec2 Size() const { return {Width, Height}; }
    Vec2 Center() const { return {X + Width * 0.5f, Y + Height * 0.5f}; }
    /// Edges inclusive, so a point on the border hits.
    bool Contains(Vec2 p) const { return p.x >= X && p.y >= Y && p.x <= X + Width && p.y <= Y + Height; }
    static UiRect FromMinMax(Vec2 mn, Vec2 mx) { return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}; }
    /// Empty (zero size) when they do not overlap.
    static UiRect Intersect(const UiRect& a, const UiRect& b) {
        Vec2 mn = glm::max(a.Min(), b.Min());
        Vec2 mx = glm::max(glm::min(a.Max(), b.Max()), mn);
        return FromMinMax(mn, mx);
    }
    bool operator==(const UiRect&) const = default;
};

namespace ui {
inline Vec2 Apply(const Mat3& m, Vec2 p) {
    glm::vec3 r = m * glm::vec3(p, 1.0f);
    return {r.x, r.y};
}
inline Mat3 Translation(Vec2 t) {
    Mat3 m(1.0f);
    m[2] = glm::vec3(t, 1.0f);
    return m;
}
inline Mat3 Scaling(Vec2 s) {
    Mat3 m(1.0f);
    m[0][0] = s.x;
    m[1][1] = s.y;
    return m;
}
/// Counter-clockwise in layout space (y up), degrees.
inline Mat3 Rotation(float degrees) {
    float c = std::cos(degrees * Deg2Rad), s = std::sin(degrees * Deg2Rad);
    Mat3 m(1.0f);
    m[0] = glm::vec3(c, s, 0);
    m[1] = glm::vec3(-s, c, 0);
    return m;
}
/// Corners of r mapped by m: bottom-left, bottom-right, top-right, top-left (layout order).
inline std::array<Vec2, 4> Corners(const Mat3& m, const UiRect& r) {
    return {Apply(m, {r.X, r.Y}), Apply(m, {r.X + r.Width, r.Y}), Apply(m, {r.X + r.Width, r.Y + r.Height}),
            Apply(m, {r.X, r.Y + r.Height})};
}
/// Axis-aligned bounds of the mapped rectangle.
inline UiRect Bounds(const Mat3& m, const UiRect& r) {
    auto c = Corners(m, r);
    Vec2 mn = c[0], mx = c[0];
    for (auto& p : c) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    return UiRect::FromMinMax(mn, mx);
}
}  // namespace ui

}  // namespace engine
