#include "content/props/PropMeshLibrary.h"

#include <cmath>
#include <functional>
#include <utility>

#include "content/meshes/MeshBuilder.h"
#include "engine/types/ProceduralAssets.h"

namespace content {

using engine::Mat4;
using engine::MeshPtr;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float Pi = 3.14159265f;

uint32_t Hash(uint32_t x, uint32_t seed) {
    uint32_t h = x * 374761393u + seed * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
float Rand(uint32_t x, uint32_t seed) { return (Hash(x, seed) & 0xFFFF) / 65535.0f; }

// Copies a finished piece into the builder under a transform, into one slot.
void Append(MeshBuilder& b, const engine::Mesh& piece, const Mat4& xf, int slot) {
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(xf)));
    uint32_t base = static_cast<uint32_t>(b.Get().Vertices.size());
    for (size_t i = 0; i < piece.Vertices.size(); ++i)
        b.AddVertex(Vec3(xf * engine::Vec4(piece.Vertices[i], 1)), glm::normalize(nm * piece.Normals[i]),
                    i < piece.Uvs.size() ? piece.Uvs[i] : Vec2(0));
    for (const auto& s : piece.SubMeshes)
        for (size_t t = 0; t + 2 < s.Indices.size(); t += 3)
            b.AddTriangle(slot, base + s.Indices[t], base + s.Indices[t + 1], base + s.Indices[t + 2]);
}

// Signed volume (divergence theorem): negative when a closed piece winds inward.
double SignedVolume(const engine::Mesh& m) {
    double v = 0;
    for (const auto& s : m.SubMeshes)
        for (size_t i = 0; i + 2 < s.Indices.size(); i += 3)
            v += glm::dot(m.Vertices[s.Indices[i]], glm::cross(m.Vertices[s.Indices[i + 1]], m.Vertices[s.Indices[i + 2]]));
    return v;
}

// Closed pieces from lathes and sphere grids: make them wind outward whichever way they came,
// then take the normals from the triangles.
MeshPtr Outward(MeshBuilder& b) {
    auto& m = b.Get();
    if (SignedVolume(m) < 0)
        for (auto& s : m.SubMeshes)
            for (size_t i = 0; i + 2 < s.Indices.size(); i += 3) std::swap(s.Indices[i + 1], s.Indices[i + 2]);
    return b.Finish(true);
}

// A solid of revolution about +Y from (height, radius) points walked bottom to top.
MeshPtr Turned(const std::vector<Vec2>& heightRadius, int segments) {
    MeshBuilder b("piece");
    b.AddLathe(0, heightRadius, segments);
    // The lathe turns about X; stand it up (X -> Y).
    for (auto& v : b.Get().Vertices) v = Vec3(v.y, v.x, v.z);
    return Outward(b);
}

MeshPtr Cylinder(float radius, float height, int segments = 12) {
    return Turned({{0, 0}, {0, radius}, {height, radius}, {height, 0}}, segments);
}

// A lumpy ball (foliage, rocks): a sphere with its radius pushed by seeded noise.
MeshPtr Blob(float radius, float lumpiness, uint32_t seed, int rings = 8, int segments = 12) {
    MeshBuilder b("blob");
    b.AddGrid(
        0, segments, rings,
        [&](float u, float v) {
            float theta = v * Pi, phi = u * 2 * Pi;
            Vec3 d(std::sin(theta) * std::cos(phi), -std::cos(theta), std::sin(theta) * std::sin(phi));
            // Noise keyed on the direction, so the seam at u = 0/1 matches.
            int cell = static_cast<int>((d.x + 1) * 2.5f) * 25 + static_cast<int>((d.y + 1) * 2.5f) * 5 +
                       static_cast<int>((d.z + 1) * 2.5f);
            float r = radius * (1 + lumpiness * (Rand(static_cast<uint32_t>(cell), seed) - 0.5f) +
                                0.5f * lumpiness * std::sin(d.x * 5 + seed) * std::cos(d.z * 4));
            return d * r;
        },
        {0, -1, 0});
    return Outward(b);
}

MeshPtr Box(const Vec3& size) {
    MeshBuilder b("box");
    b.AddBox(0, {0, 0, 0}, size, 2);
    return b.Finish(false);
}

Mat4 At(const Vec3& p, const Vec3& euler = Vec3(0), const Vec3& scale = Vec3(1)) {
    Mat4 m = glm::translate(Mat4(1), p);
    m = glm::rotate(m, glm::radians(euler.y), Vec3(0, 1, 0));
    m = glm::rotate(m, glm::radians(euler.x), Vec3(1, 0, 0));
    m = glm::rotate(m, glm::radians(euler.z), Vec3(0, 0, 1));
    return glm::scale(m, scale);
}

// Slots: 0 orange plastic, 1 white band, 2 black base.
MeshPtr Cone() {
    MeshBuilder b("Cone", 3);
    Append(b, *Box({0.4f, 0.03f, 0.4f}), At({0, 0.015f, 0}), 2);
    Append(b, *Turned({{0.03f, 0.16f}, {0.3f, 0.115f}}, 16), Mat4(1), 0);
    Append(b, *Turned({{0.3f, 0.115f}, {0.42f, 0.09f}}, 16), Mat4(1), 1);
    Append(b, *Turned({{0.42f, 0.09f}, {0.7f, 0.025f}, {0.71f, 0.0f}}, 16), Mat4(1), 0);
    return b.Finish(false);
}

// Four tyres stacked: slot 0 rubber.
MeshPtr TyreStack() {
    MeshBuilder b("TyreStack");
    const float r = 0.33f, w = 0.11f, hole = 0.2f;
    auto tyre = Turned({{0, hole}, {0.02f, r - 0.03f}, {w, r}, {2 * w - 0.02f, r - 0.03f}, {2 * w, hole}, {w, hole - 0.01f}, {0, hole}}, 20);
    for (int i = 0; i < 4; ++i) Append(b, *tyre, At({0, i * 2 * w, 0}, {0, i * 17.0f, 0}), 0);
    return b.Finish(false);
}

// A 2 m concrete jersey barrier along X: slot 0.
MeshPtr JerseyBarrier() {
    MeshBuilder b("JerseyBarrier");
    // Profile across Z (half-width by height), extruded along X.
    const std::vector<Vec2> p = {{0.3f, 0}, {0.3f, 0.08f}, {0.2f, 0.3f}, {0.08f, 0.8f}, {-0.08f, 0.8f}, {-0.2f, 0.3f}, {-0.3f, 0.08f}, {-0.3f, 0}};
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        Vec3 a(-1, p[i].y, p[i].x), c(1, p[i + 1].y, p[i + 1].x);
        Vec3 mid((p[i].x + p[i + 1].x) * 0.5f, 0, 0);
        Vec3 edge(0, p[i + 1].y - p[i].y, p[i + 1].x - p[i].x);
        Vec3 out = glm::normalize(glm::cross(Vec3(1, 0, 0), edge));
        if (glm::dot(out, Vec3(0, (p[i].y + p[i + 1].y) * 0.5f - 0.4f, (p[i].x + p[i + 1].x) * 0.5f)) < 0) out = -out;
        b.AddQuad(0, a, {1, p[i].y, p[i].x}, c, {-1, p[i + 1].y, p[i + 1].x}, out, 1);
        (void)mid;
    }
    for (float s : {-1.0f, 1.0f}) {
        for (size_t i = 1; i + 2 < p.size(); ++i) {
            // End caps as a fan from the first point.
            Vec3 n(s, 0, 0);
            uint32_t v0 = b.AddVertex({s, p[0].y, p[0].x}, n, {0, 0});
            uint32_t v1 = b.AddVertex({s, p[i].y, p[i].x}, n, {0, 0});
            uint32_t v2 = b.AddVertex({s, p[i + 1].y, p[i + 1].x}, n, {0, 0});
            Vec3 e = glm::cross(b.Get().Vertices[v1] - b.Get().Vertices[v0], b.Get().Vertices[v2] - b.Get().Vertices[v0]);
            if (glm::dot(e, n) > 0) b.AddTriangle(0, v0, v1, v2);
            else b.AddTriangle(0, v0, v2, v1);
        }
    }
    return b.Finish(false);
}

// A 2.5 m wooden fence panel along X: slot 0 planks, slot 1 posts.
MeshPtr FencePanel() {
    MeshBuilder b("FencePanel", 2);
    for (float x : {-1.2f, 1.2f}) Append(b, *Box({0.1f, 1.9f, 0.1f}), At({x, 0.95f, 0}), 1);
    for (float y : {0.45f, 1.35f}) Append(b, *Box({2.4f, 0.08f, 0.05f}), At({0, y, -0.06f}), 1);
    for (int i = 0; i < 14; ++i) {
        float x = -1.1f + i * (2.2f / 13);
        float h = 1.6f + 0.06f * std::sin(i * 1.7f);
        Append(b, *Box({0.13f, h, 0.025f}), At({x, 0.12f + h * 0.5f, -0.1f}), 0);
    }
    return b.Finish(false);
}

// A plastic water-filled barrier 2 m long, red and white: slot 0 red, slot 1 white.
MeshPtr PlasticBarrier() {
    MeshBuilder b("PlasticBarrier", 2);
    Append(b, *Box({1.0f, 0.7f, 0.45f}), At({-0.5f, 0.35f, 0}), 0);
    Append(b, *Box({1.0f, 0.7f, 0.45f}), At({0.5f, 0.35f, 0}), 1);
    Append(b, *Box({2.0f, 0.12f, 0.3f}), At({0, 0.76f, 0}), 1);
    return b.Finish(false);
}

// 1 m crate: slot 0 boards, slot 1 frame.
MeshPtr Crate() {
    MeshBuilder b("Crate", 2);
    Append(b, *Box({0.96f, 0.96f, 0.96f}), At({0, 0.5f, 0}), 0);
    for (int axis = 0; axis < 3; ++axis)
        for (float s1 : {-1.0f, 1.0f})
            for (float s2 : {-1.0f, 1.0f}) {
                Vec3 size(0.1f), pos(0, 0.5f, 0);
                size[axis] = 1.0f;
                pos[(axis + 1) % 3] += s1 * 0.46f;
                pos[(axis + 2) % 3] += s2 * 0.46f;
                Append(b, *Box(size), At(pos), 1);
            }
    return b.Finish(false);
}

// Shipping container 6.06 x 2.59 x 2.44 along X: slot 0 paint, slot 1 dark frame.
MeshPtr Container() {
    MeshBuilder b("Container", 2);
    Append(b, *Box({5.9f, 2.45f, 2.3f}), At({0, 1.295f, 0}), 0);
    // Corrugation ribs along both long sides.
    for (int i = 0; i < 24; ++i) {
        float x = -2.8f + i * (5.6f / 23);
        for (float z : {-1.17f, 1.17f}) Append(b, *Box({0.1f, 2.3f, 0.05f}), At({x, 1.295f, z}), 0);
    }
    for (float x : {-3.0f, 3.0f})
        for (float z : {-1.15f, 1.15f}) Append(b, *Box({0.14f, 2.59f, 0.14f}), At({x, 1.295f, z}), 1);
    for (float y : {0.07f, 2.52f})
        for (float z : {-1.15f, 1.15f}) Append(b, *Box({6.06f, 0.14f, 0.14f}), At({0, y, z}), 1);
    return b.Finish(false);
}

// Billboard 8 x 4 m on two 3 m legs: slot 0 steel, slot 1 face, slot 2 frame.
MeshPtr Billboard() {
    MeshBuilder b("Billboard", 3);
    for (float x : {-2.5f, 2.5f}) Append(b, *Cylinder(0.15f, 5.0f, 10), At({x, 0, 0.2f}), 0);
    Append(b, *Box({8.0f, 4.0f, 0.15f}), At({0, 5.0f, 0}), 1);
    Append(b, *Box({8.3f, 0.2f, 0.25f}), At({0, 7.05f, 0}), 2);
    Append(b, *Box({8.3f, 0.2f, 0.25f}), At({0, 2.95f, 0}), 2);
    return b.Finish(false);
}

// Light pole 8 m with an arm to +Z: slot 0 steel, slot 1 lamp (emissive).
MeshPtr LightPole() {
    MeshBuilder b("LightPole", 2);
    Append(b, *Turned({{0, 0.14f}, {0.3f, 0.12f}, {8.0f, 0.07f}, {8.05f, 0}}, 12), Mat4(1), 0);
    Append(b, *Box({0.1f, 0.1f, 1.6f}), At({0, 7.9f, 0.8f}), 0);
    Append(b, *Box({0.35f, 0.14f, 0.6f}), At({0, 7.85f, 1.6f}), 0);
    Append(b, *Box({0.3f, 0.04f, 0.5f}), At({0, 7.77f, 1.6f}), 1);
    return b.Finish(false);
}

// Tree 9 m: slot 0 leaves, slot 1 bark.
MeshPtr Tree(uint32_t seed) {
    MeshBuilder b("Tree", 2);
    Append(b, *Turned({{0, 0.3f}, {0.4f, 0.22f}, {4.5f, 0.14f}, {5.2f, 0.08f}, {5.3f, 0}}, 10), Mat4(1), 1);
    for (int i = 0; i < 4; ++i) {
        float a = i * 2.4f + seed, r = i == 0 ? 0 : 1.1f;
        Vec3 p(std::cos(a) * r, 5.2f + (i == 0 ? 1.4f : 0.2f * i), std::sin(a) * r);
        Append(b, *Blob(i == 0 ? 2.2f : 1.6f, 0.3f, seed + i), At(p), 0);
    }
    return b.Finish(false);
}

MeshPtr Bush(uint32_t seed) {
    MeshBuilder b("Bush");
    Append(b, *Blob(0.9f, 0.35f, seed), At({0, 0.7f, 0}, {0, 0, 0}, {1.2f, 0.8f, 1.0f}), 0);
    Append(b, *Blob(0.6f, 0.35f, seed + 3), At({0.7f, 0.5f, 0.2f}), 0);
    return b.Finish(false);
}

MeshPtr Rock(uint32_t seed, float size) {
    MeshBuilder b("Rock");
    Append(b, *Blob(size, 0.5f, seed, 6, 9), At({0, size * 0.45f, 0}, {0, seed * 40.0f, 0}, {1.2f, 0.7f, 1.0f}), 0);
    return b.Finish(true);
}

// A low building 12 x 5 x 8 m: slot 0 walls, slot 1 roof and trim, slot 2 windows.
MeshPtr Building() {
    MeshBuilder b("Building", 3);
    Append(b, *Box({12, 5, 8}), At({0, 2.5f, 0}), 0);
    Append(b, *Box({12.6f, 0.35f, 8.6f}), At({0, 5.15f, 0}), 1);
    for (int i = 0; i < 4; ++i) {
        float x = -4.5f + i * 3;
        Append(b, *Box({1.8f, 1.4f, 0.06f}), At({x, 3.2f, 4.02f}), 2);
        Append(b, *Box({1.8f, 1.4f, 0.06f}), At({x, 3.2f, -4.02f}), 2);
    }
    Append(b, *Box({1.6f, 2.4f, 0.08f}), At({0, 1.2f, 4.03f}), 1);
    return b.Finish(false);
}

// Grandstand 20 m along X, seats rising to the back (-Z): slot 0 concrete, slot 1 seats, slot 2 roof.
MeshPtr Grandstand() {
    MeshBuilder b("Grandstand", 3);
    const int steps = 8;
    for (int i = 0; i < steps; ++i) {
        float h = 0.6f + i * 0.6f, z = -i * 0.85f;
        Append(b, *Box({20, h, 0.85f}), At({0, h * 0.5f, z}), 0);
        Append(b, *Box({19.6f, 0.25f, 0.35f}), At({0, h + 0.12f, z - 0.15f}), 1);
    }
    for (float x : {-9.8f, 0.0f, 9.8f}) Append(b, *Box({0.25f, 7.5f, 0.25f}), At({x, 3.75f, -6.5f}), 0);
    Append(b, *Box({20.6f, 0.2f, 8.0f}), At({0, 7.6f, -3.3f}, {-8, 0, 0}), 2);
    return b.Finish(false);
}

// Start gantry 14 m wide, 6 m clear: slot 0 steel, slot 1 banner, slot 2 lamps.
MeshPtr StartGantry() {
    MeshBuilder b("StartGantry", 3);
    for (float x : {-7.0f, 7.0f}) Append(b, *Box({0.6f, 7.2f, 0.6f}), At({x, 3.6f, 0}), 0);
    Append(b, *Box({14.6f, 1.2f, 0.7f}), At({0, 6.6f, 0}), 0);
    Append(b, *Box({12.0f, 0.9f, 0.05f}), At({0, 6.6f, 0.38f}), 1);
    for (int i = 0; i < 5; ++i) Append(b, *Cylinder(0.18f, 0.1f, 10), At({-2.0f + i, 5.9f, 0.38f}, {90, 0, 0}), 2);
    return b.Finish(false);
}

// Quarter-pipe of radius r and width w, rising along +Z to vertical at its back: slot 0.
MeshPtr QuarterPipe(float r, float w) {
    MeshBuilder b("QuarterPipe");
    const float deck = 1.0f;
    auto arc = [&](float v) {
        float a = v * Pi * 0.5f * 0.94f;  // stops a little short of vertical
        return Vec2(std::sin(a) * r, r - std::cos(a) * r);
    };
    b.AddGrid(0, 4, 16, [&](float u, float v) { Vec2 p = arc(v); return Vec3(-w / 2 + w * u, p.y, p.x); }, {0, 1, -0.2f}, {w, r * 1.5f});
    Vec2 top = arc(1);
    b.AddQuad(0, {-w / 2, top.y, top.x}, {w / 2, top.y, top.x}, {w / 2, top.y, top.x + deck}, {-w / 2, top.y, top.x + deck}, {0, 1, 0});
    b.AddQuad(0, {-w / 2, 0, top.x + deck}, {w / 2, 0, top.x + deck}, {w / 2, top.y, top.x + deck}, {-w / 2, top.y, top.x + deck}, {0, 0, 1});
    for (float s : {-1.0f, 1.0f}) {
        Vec3 n(s, 0, 0);
        for (int i = 0; i < 16; ++i) {
            Vec2 p0 = arc(i / 16.0f), p1 = arc((i + 1) / 16.0f);
            uint32_t a = b.AddVertex({s * w / 2, p0.y, p0.x}, n, {0, 0}), c = b.AddVertex({s * w / 2, p1.y, p1.x}, n, {0, 0});
            uint32_t d = b.AddVertex({s * w / 2, 0, p1.x}, n, {0, 0}), e = b.AddVertex({s * w / 2, 0, p0.x}, n, {0, 0});
            Vec3 f = glm::cross(Vec3(0, p1.y - p0.y, p1.x - p0.x), Vec3(0, -p0.y, 0));
            if (f.x * s > 0) b.AddTriangle(0, a, c, d), b.AddTriangle(0, a, d, e);
            else b.AddTriangle(0, a, d, c), b.AddTriangle(0, a, e, d);
        }
        b.AddQuad(0, {s * w / 2, 0, top.x}, {s * w / 2, 0, top.x + deck}, {s * w / 2, top.y, top.x + deck}, {s * w / 2, top.y, top.x}, n);
    }
    return b.Finish(false);
}

// Trampoline 6 x 6 m, mat at 0.9 m: slot 0 frame, slot 1 mat, slot 2 padding.
MeshPtr Trampoline() {
    MeshBuilder b("Trampoline", 3);
    Append(b, *Box({5.4f, 0.06f, 5.4f}), At({0, 0.9f, 0}), 1);
    for (float s : {-1.0f, 1.0f}) {
        Append(b, *Box({6.0f, 0.2f, 0.3f}), At({0, 0.95f, s * 2.85f}), 2);
        Append(b, *Box({0.3f, 0.2f, 5.4f}), At({s * 2.85f, 0.95f, 0}), 2);
        for (float t : {-1.0f, 1.0f}) Append(b, *Cylinder(0.06f, 0.9f, 8), At({s * 2.7f, 0, t * 2.7f}), 0);
    }
    return b.Finish(false);
}

// A ring 6 m across standing in the XY plane, centre 5 m up on a post: slot 0 ring, slot 1 post.
MeshPtr Ring() {
    MeshBuilder b("Ring", 2);
    // A torus: a small circle swept round the big one.
    const float R = 3.0f, r = 0.25f;
    b.AddGrid(
        0, 40, 10,
        [&](float u, float v) {
            float a = u * 2 * Pi, c = v * 2 * Pi;
            Vec3 centre(std::cos(a) * R, std::sin(a) * R, 0);
            Vec3 out(std::cos(a), std::sin(a), 0);
            return centre + (out * std::cos(c) + Vec3(0, 0, std::sin(c))) * r + Vec3(0, 5, 0);
        },
        {1, 0, 0});
    Append(b, *Cylinder(0.12f, 2.0f, 8), Mat4(1), 1);
    return b.Finish(true);
}

// A horizon hill: a noisy dome `radius` wide and `height` tall: slot 0.
MeshPtr Hill(float radius, float height, uint32_t seed) {
    MeshBuilder b("Hill");
    b.AddGrid(
        0, 24, 8,
        [&](float u, float v) {
            float a = u * 2 * Pi;
            float n = 1 + 0.25f * std::sin(a * 3 + seed) + 0.15f * std::sin(a * 7 + seed * 2.0f);
            float rr = radius * (1 - v) * n, h = height * std::pow(std::sin(v * Pi * 0.5f), 1.4f) * (0.8f + 0.2f * n);
            return Vec3(std::cos(a) * rr, h, std::sin(a) * rr);
        },
        {0, 1, 0}, {radius / 10, radius / 10});
    return b.Finish(true);
}

// Road strip 8 m wide and `length` long along +Z, u across and v in 8 m tiles: slot 0.
MeshPtr RoadStrip(float length) {
    MeshBuilder b("Road");
    int n = std::max(1, static_cast<int>(length / 4));
    b.AddGrid(0, 4, n, [&](float u, float v) { return Vec3(-4 + 8 * u, 0.01f, length * (v - 0.5f)); }, {0, 1, 0}, {1, length / 8});
    return b.Finish(false);
}

// A flat 1 x 1 m sheet at y = 0 for decals (scale it to size).
MeshPtr DecalQuad() {
    MeshBuilder b("Decal");
    b.AddGrid(0, 1, 1, [](float u, float v) { return Vec3(u - 0.5f, 0, v - 0.5f); }, {0, 1, 0});
    return b.Finish(false);
}

// Ground patch with finer cells than the collision ground, so baked occlusion reaches the props.
MeshPtr FineGround(float x0, float x1, float z0, float z1, float cell) {
    MeshBuilder b("Ground");
    int nx = std::max(1, static_cast<int>((x1 - x0) / cell)), nz = std::max(1, static_cast<int>((z1 - z0) / cell));
    b.AddGrid(0, nx, nz, [&](float u, float v) { return Vec3(x0 + (x1 - x0) * u, 0, z0 + (z1 - z0) * v); }, {0, 1, 0},
              {x1 - x0, z1 - z0});
    for (Vec2& uv : b.Get().Uvs) uv += Vec2(x0, z0);
    return b.Finish(false);
}

std::vector<std::pair<std::string, std::function<MeshPtr()>>> Makers() {
    return {
        {"meshes/Props/Cone", &Cone},
        {"meshes/Props/TyreStack", &TyreStack},
        {"meshes/Props/JerseyBarrier", &JerseyBarrier},
        {"meshes/Props/PlasticBarrier", &PlasticBarrier},
        {"meshes/Props/FencePanel", &FencePanel},
        {"meshes/Props/Crate", &Crate},
        {"meshes/Props/Container", &Container},
        {"meshes/Props/ConcreteBlock", [] { return Box({2, 1, 1}); }},
        {"meshes/Props/Billboard", &Billboard},
        {"meshes/Props/LightPole", &LightPole},
        {"meshes/Props/Tree", [] { return Tree(1); }},
        {"meshes/Props/TreeB", [] { return Tree(7); }},
        {"meshes/Props/Bush", [] { return Bush(3); }},
        {"meshes/Props/RockSmall", [] { return Rock(5, 0.8f); }},
        {"meshes/Props/RockLarge", [] { return Rock(9, 2.0f); }},
        {"meshes/Props/Building", &Building},
        {"meshes/Props/Grandstand", &Grandstand},
        {"meshes/Props/StartGantry", &StartGantry},
        {"meshes/Props/QuarterPipe", [] { return QuarterPipe(4, 8); }},
        {"meshes/Props/KickerLarge", [] {
             MeshBuilder b("KickerLarge");
             // The kicker curve scaled up: a 5 m run to a 2 m lip.
             auto curve = [](float v) { return Vec2(5 * v, 2 * v * v); };
             b.AddGrid(0, 4, 16, [&](float u, float v) { Vec2 c = curve(v); return Vec3(-2 + 4 * u, c.y, c.x); }, {0, 1, -0.3f}, {4, 5});
             b.AddQuad(0, {-2, 0, 5}, {2, 0, 5}, {2, 2, 5}, {-2, 2, 5}, {0, 0, 1});
             for (float s : {-1.0f, 1.0f})
                 for (int i = 0; i < 16; ++i) {
                     Vec2 p0 = curve(i / 16.0f), p1 = curve((i + 1) / 16.0f);
                     b.AddQuad(0, {s * 2, p0.y, p0.x}, {s * 2, p1.y, p1.x}, {s * 2, 0, p1.x}, {s * 2, 0, p0.x}, {s, 0, 0});
                 }
             return b.Finish(false);
         }},
        {"meshes/Props/Trampoline", &Trampoline},
        {"meshes/Props/Ring", &Ring},
        {"meshes/Props/HillSmall", [] { return Hill(110, 35, 2); }},
        {"meshes/Props/HillLarge", [] { return Hill(200, 70, 5); }},
        {"meshes/Props/Road40", [] { return RoadStrip(40); }},
        {"meshes/Decals/Quad", &DecalQuad},
        {"meshes/Ground/AsphaltFine", [] { return FineGround(-100, 30, -100, 100, 1.5f); }},
        {"meshes/Ground/SandFine", [] { return FineGround(30, 100, -100, 100, 1.5f); }},
        {"meshes/Ground/Gallery", [] { return FineGround(-250, 250, -60, 60, 2.0f); }},
    };
}

}  // namespace

void PropMeshLibrary::Register() {
    for (auto& [key, maker] : Makers()) engine::ProceduralMeshes::Register(key, maker);
}

std::vector<std::string> PropMeshLibrary::Keys() {
    std::vector<std::string> keys;
    for (auto& [key, maker] : Makers()) keys.push_back(key);
    return keys;
}

}  // namespace content
