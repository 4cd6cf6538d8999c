/*
 * Models the car's wheel parts, the ground and the stunt props by feeding dimensions and profiles
 * to a fresh MeshBuilder per mesh. Round parts are lathed about X, the axle direction, and the
 * barrel is then stood upright. Shapes whose supplied normals are already exact finish without
 * recomputing them, while lathed and curved ones have theirs rebuilt from the triangles. Ground is
 * the exception in construction: it joins two finished patches by hand.
 */
#include "content/meshes/PropMeshes.h"

#include <cmath>

#include "content/meshes/MeshBuilder.h"

namespace content {

using engine::Vec2;
using engine::Vec3;

namespace {
constexpr float Pi = 3.14159265f;
// The tyre's inner edge and the rim's barrel both use RimRadius, so changing it keeps the two
// fitted together.
constexpr float TyreRadius = 0.31f, TyreHalfWidth = 0.10f, RimRadius = 0.21f;
}  // namespace

engine::MeshPtr PropMeshes::Tyre() {
    MeshBuilder b("Wheel/Tyre");
    // Walked so the rubber's outside is on the right: tread, outer wall, seat, inner wall.
    const float shoulder = TyreRadius - 0.025f;
    std::vector<Vec2> profile;
    const int arc = 8;
    for (int i = 0; i <= arc; ++i) {
        // t runs from 1 to -1, so the walk starts at +X. The fourth power keeps the tread nearly
        // flat and rounds only its edges: the radius drops about 0.0016 at t = 0.5 but the full
        // 0.025 at t = 1.
        float t = 1 - 2 * static_cast<float>(i) / arc;
        profile.push_back({TyreHalfWidth * t, TyreRadius - 0.025f * std::pow(std::fabs(t), 4.0f)});
    }
    const int wall = 5;
    // Starts at 1 because the tread loop already ended on the shoulder point. The sine bulges the
    // wall sideways and returns to zero at both ends.
    for (int i = 1; i <= wall; ++i) {
        float t = static_cast<float>(i) / wall;
        profile.push_back({-TyreHalfWidth - 0.008f * std::sin(t * Pi), shoulder + (RimRadius - shoulder) * t});
    }
    // The step from the previous wall's last point to this loop's first one forms the seat. The
    // loop ends back on the first tread point, which closes the profile.
    for (int i = 1; i <= wall; ++i) {
        float t = static_cast<float>(i) / wall;
        profile.push_back({TyreHalfWidth + 0.008f * std::sin(t * Pi), RimRadius + (shoulder - RimRadius) * t});
    }
    b.AddLathe(0, profile, 40);
    return b.Finish(true);
}

engine::MeshPtr PropMeshes::Rim() {
    MeshBuilder b("Wheel/Rim", 2);
    // From the centre cap out to the barrel, faces toward +X (the outside of a right wheel).
    std::vector<Vec2> face = {{0.075f, 0.0f}, {0.07f, 0.05f}, {0.05f, 0.06f}, {0.05f, RimRadius - 0.02f},
                              {0.085f, RimRadius - 0.012f}, {0.085f, RimRadius}, {-0.08f, RimRadius}};
    b.AddLathe(0, face, 36);
    // Five spokes from the centre cap to the barrel.
    for (int s = 0; s < 5; ++s) {
        float a = 2 * Pi * s / 5;
        Vec3 dir(0, std::cos(a), std::sin(a)), side(0, -std::sin(a), std::cos(a));
        auto p = [&](float r, float w, float x) { return Vec3(x, 0, 0) + dir * r + side * w; };
        // The spoke tapers and leans back from x = 0.078 to 0.06. Its sides are 0.03 deep, so they
        // reach x = 0.048 or less, behind the dish at 0.05, and leave no gap.
        float r0 = 0.06f, r1 = RimRadius - 0.02f, w0 = 0.03f, w1 = 0.018f, x0 = 0.078f, x1 = 0.06f;
        b.AddQuad(0, p(r0, -w0, x0), p(r1, -w1, x1), p(r1, w1, x1), p(r0, w0, x0), {1, 0, 0});
        b.AddQuad(0, p(r0, -w0, x0), p(r1, -w1, x1), p(r1, -w1, x1 - 0.03f), p(r0, -w0, x0 - 0.03f), -side);
        b.AddQuad(0, p(r0, w0, x0), p(r1, w1, x1), p(r1, w1, x1 - 0.03f), p(r0, w0, x0 - 0.03f), side);
    }
    // Dark disc behind the spokes.
    b.AddLathe(1, {{0.0f, 0.0f}, {0.0f, RimRadius - 0.005f}}, 36);
    return b.Finish(true);
}

engine::MeshPtr PropMeshes::Hub() {
    MeshBuilder b("Wheel/Hub", 2);
    // Starting and ending at radius 0 closes both faces of the disc, which fills x from -0.02 to
    // 0. The calliper below spans -0.035 to 0.015 and so straddles it.
    b.AddLathe(0, {{0.0f, 0.0f}, {0.0f, 0.16f}, {-0.02f, 0.16f}, {-0.02f, 0.0f}}, 32);
    // The calliper grips the disc's rear edge.
    b.AddBox(1, {-0.01f, 0.0f, -0.13f}, {0.05f, 0.12f, 0.06f});
    return b.Finish(true);
}

engine::MeshPtr PropMeshes::GroundPatch(float x0, float x1, float z0, float z1, int nx, int nz) {
    MeshBuilder b("Ground");
    b.AddGrid(
        0, nx, nz, [&](float u, float v) { return Vec3(x0 + (x1 - x0) * u, 0, z0 + (z1 - z0) * v); }, {0, 1, 0},
        {x1 - x0, z1 - z0});
    // Shifting by the patch's corner makes each UV equal the vertex's own (x, z), so neighbouring
    // patches continue the same texture without a jump at their border.
    for (Vec2& uv : b.Get().Uvs) uv += Vec2(x0, z0);
    return b.Finish(false);
}

engine::MeshPtr PropMeshes::Ground() {
    // Both patches use 70 rows in z, so their vertices coincide along x = SandFromX and the border
    // has no cracks.
    auto asphalt = GroundPatch(-GroundHalf, SandFromX, -GroundHalf, GroundHalf, 45, 70);
    auto sand = GroundPatch(SandFromX, GroundHalf, -GroundHalf, GroundHalf, 25, 70);
    auto& m = *asphalt;
    m.Name = "Ground";
    // Read before the sand vertices are appended. The asphalt has 46 x 71 = 3266 vertices, so sand
    // index 0 becomes 3266.
    uint32_t base = static_cast<uint32_t>(m.Vertices.size());
    m.Vertices.insert(m.Vertices.end(), sand->Vertices.begin(), sand->Vertices.end());
    m.Normals.insert(m.Normals.end(), sand->Normals.begin(), sand->Normals.end());
    m.Uvs.insert(m.Uvs.end(), sand->Uvs.begin(), sand->Uvs.end());
    m.SubMeshes.push_back({});
    for (uint32_t i : sand->SubMeshes[0].Indices) m.SubMeshes[1].Indices.push_back(base + i);
    m.RecalculateBounds();
    return asphalt;
}

engine::MeshPtr PropMeshes::Wedge(float length, float width, float height) {
    MeshBuilder b("Ramp");
    float h = width * 0.5f;
    int nz = std::max(1, static_cast<int>(std::ceil(length / 1.0f)));
    int nx = std::max(1, static_cast<int>(std::ceil(width / 1.0f)));
    // Perpendicular to the slope direction (0, height, length), as the two products cancel. A 4
    // long, 1 high ramp gives (0, 4, -1) normalised.
    Vec3 slopeNormal = glm::normalize(Vec3(0, length, -height));
    b.AddGrid(0, nx, nz, [&](float u, float v) { return Vec3(-h + width * u, height * v, length * v); }, slopeNormal,
              {width, std::sqrt(length * length + height * height)});
    // Back wall and the two side triangles.
    b.AddQuad(0, {-h, 0, length}, {h, 0, length}, {h, height, length}, {-h, height, length}, {0, 0, 1});
    for (float s : {-1.0f, 1.0f}) {
        Vec3 n(s, 0, 0);
        uint32_t a = b.AddVertex({s * h, 0, 0}, n, {0, 0}), c = b.AddVertex({s * h, 0, length}, n, {length, 0}),
                 d = b.AddVertex({s * h, height, length}, n, {length, height});
        // The cross product points to -X, so the left side keeps a, c, d and the right side takes
        // the reversed order.
        if (glm::dot(glm::cross(Vec3(0, 0, length), Vec3(0, height, length)), n) > 0) b.AddTriangle(0, a, c, d);
        else b.AddTriangle(0, a, d, c);
    }
    return b.Finish(false);
}

engine::MeshPtr PropMeshes::Kicker(float length, float width, float height) {
    MeshBuilder b("Kicker");
    float h = width * 0.5f;
    const float thick = 0.08f;
    // A circular arc from flat at the start to its steepest at the lip.
    auto curve = [&](float v) { return Vec2(length * v, height * v * v); };
    auto surface = [&](float u, float v, float lift) {
        Vec2 c = curve(v);
        return Vec3(-h + width * u, c.y + lift, c.x);
    };
    // The plate's height grows with v squared, reaching a quarter of the full height halfway
    // along. The hints here only choose the winding, since Finish(true) replaces the normals.
    b.AddGrid(0, 4, 16, [&](float u, float v) { return surface(u, v, thick); }, {0, 1, -0.3f}, {width, length});
    b.AddGrid(0, 4, 16, [&](float u, float v) { return surface(u, v, 0); }, {0, -1, 0.3f}, {width, length});
    Vec3 lip0 = surface(0, 1, 0), lip1 = surface(1, 1, 0);
    b.AddQuad(0, lip0, lip1, lip1 + Vec3(0, thick, 0), lip0 + Vec3(0, thick, 0), {0, 0, 1});
    // Two legs hold the lip up.
    for (float s : {-1.0f, 1.0f}) b.AddBox(0, {s * (h - 0.1f), height * 0.5f, length - 0.1f}, {0.1f, height, 0.1f});
    return b.Finish(true);
}

engine::MeshPtr PropMeshes::Block(const Vec3& size, float cell) {
    MeshBuilder b("Block");
    b.AddBox(0, {0, 0, 0}, size, cell);
    return b.Finish(false);
}

engine::MeshPtr PropMeshes::Barrel() {
    MeshBuilder b("Barrel");
    std::vector<Vec2> profile = {{0.9f, 0.0f}, {0.9f, 0.28f}, {0.88f, 0.3f}, {0.7f, 0.3f}, {0.68f, 0.31f}, {0.66f, 0.3f},
                                 {0.24f, 0.3f}, {0.22f, 0.31f}, {0.2f, 0.3f}, {0.02f, 0.3f}, {0.0f, 0.28f}, {0.0f, 0.0f}};
    b.AddLathe(0, profile, 28);
    // The lathe turns about X; stand it up (X -> Y) so the base sits at y = 0.
    auto& m = b.Get();
    // Swapping x and y mirrors the shape and turns every triangle inside out, so the loop below
    // swaps two indices of each to face outward again. Both must come before Finish, which derives
    // normals and bounds from the result.
    for (auto& v : m.Vertices) v = Vec3(v.y, v.x, v.z);
    for (auto& s : m.SubMeshes)
        for (size_t i = 0; i + 2 < s.Indices.size(); i += 3) std::swap(s.Indices[i + 1], s.Indices[i + 2]);
    return b.Finish(true);
}

}  // namespace content
