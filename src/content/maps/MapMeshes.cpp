#include "content/maps/MapMeshes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

#include "content/meshes/MeshBuilder.h"
#include "content/meshes/PropMeshes.h"
#include "engine/types/ProceduralAssets.h"

namespace content {
namespace {

using engine::Vec2;
using engine::Vec3;
constexpr float Pi = 3.14159265f;

engine::MeshPtr FlatPatch(const char* name, float sizeX, float sizeZ, float y, float cell) {
    MeshBuilder b(name);
    const int nx = std::max(1, static_cast<int>(sizeX / cell)), nz = std::max(1, static_cast<int>(sizeZ / cell));
    b.AddGrid(0, nx, nz, [&](float u, float v) { return Vec3(sizeX * (u - 0.5f), y, sizeZ * (v - 0.5f)); }, {0, 1, 0},
              {sizeX, sizeZ});
    return b.Finish(false);
}

// A quarter pipe: flat at z = 0, curving up to vertical at z = radius, with a deck behind the lip.
engine::MeshPtr QuarterPipe(float radius, float width) {
    MeshBuilder b("QuarterPipe");
    const float h = width * 0.5f;
    auto curve = [&](float v) {
        const float a = v * Pi * 0.5f * 0.92f;  // stops short of vertical so a car leaves upward and forward
        return Vec2(radius * std::sin(a), radius * (1 - std::cos(a)));
    };
    b.AddGrid(0, 6, 24, [&](float u, float v) { Vec2 c = curve(v); return Vec3(-h + width * u, c.y, c.x); }, {0, 1, -1},
              {width, radius * 1.6f});
    const Vec2 lip = curve(1);
    b.AddBox(0, {0, lip.y * 0.5f, lip.x + 1.5f}, {width, lip.y, 3.0f}, 2);
    for (float s : {-1.0f, 1.0f}) {
        // Side walls closing the curve.
        for (int i = 0; i < 24; ++i) {
            Vec2 c0 = curve(i / 24.0f), c1 = curve((i + 1) / 24.0f);
            b.AddQuad(0, {s * h, 0, c0.x}, {s * h, 0, c1.x}, {s * h, c1.y, c1.x}, {s * h, c0.y, c0.x}, {s, 0, 0});
        }
    }
    return b.Finish(true);
}

// A ramp rising along +Z whose face curves up from flat at its foot to slope k × height / length at
// its lip: a car at speed rolls onto it instead of digging its nose into a crease.
engine::MeshPtr SmoothRamp(float length, float width, float height, float k) {
    MeshBuilder b("SmoothRamp");
    const float h = width * 0.5f, a = 3 - k, c = k - 2;
    auto y = [&](float u) { return height * (a * u * u + c * u * u * u); };
    const int n = std::max(8, static_cast<int>(length * 2));
    b.AddGrid(0, 4, n, [&](float u, float v) { return Vec3(-h + width * u, y(v), length * v); }, {0, 1, -0.2f},
              {width, length * 1.05f});
    b.AddQuad(0, {-h, 0, length}, {h, 0, length}, {h, height, length}, {-h, height, length}, {0, 0, 1});
    for (float s : {-1.0f, 1.0f}) {
        for (int i = 0; i < n; ++i) {
            const float z0 = length * i / n, z1 = length * (i + 1) / n;
            b.AddQuad(0, {s * h, 0, z0}, {s * h, 0, z1}, {s * h, y(float(i + 1) / n), z1}, {s * h, y(float(i) / n), z0}, {s, 0, 0});
        }
    }
    return b.Finish(true);
}

// A torus about the Z axis: major radius r, tube radius t.
engine::MeshPtr Torus(const char* name, float r, float t, int seg, int tube) {
    MeshBuilder b(name);
    b.AddGrid(0, seg, tube,
              [&](float u, float v) {
                  const float a = u * 2 * Pi, c = v * 2 * Pi;
                  const float rr = r + t * std::cos(c);
                  return Vec3(rr * std::cos(a), rr * std::sin(a), t * std::sin(c));
              },
              {1, 0, 0}, {8, 1});
    return b.Finish(true);
}

// A coin: a short cylinder about Z with a raised rim.
engine::MeshPtr Coin() {
    MeshBuilder b("Coin");
    const float r = 0.6f, d = 0.09f;
    const int seg = 28;
    for (float s : {-1.0f, 1.0f}) {
        const uint32_t c = b.AddVertex({0, 0, s * d}, {0, 0, s}, {0.5f, 0.5f});
        for (int i = 0; i < seg; ++i) {
            const float a0 = 2 * Pi * i / seg, a1 = 2 * Pi * (i + 1) / seg;
            const uint32_t p0 = b.AddVertex({r * std::cos(a0), r * std::sin(a0), s * d}, {0, 0, s}, {0, 0});
            const uint32_t p1 = b.AddVertex({r * std::cos(a1), r * std::sin(a1), s * d}, {0, 0, s}, {1, 0});
            if (s > 0) b.AddTriangle(0, c, p0, p1);
            else b.AddTriangle(0, c, p1, p0);
        }
    }
    b.AddGrid(0, seg, 1,
              [&](float u, float v) {
                  const float a = u * 2 * Pi;
                  return Vec3(r * std::cos(a), r * std::sin(a), d * (2 * v - 1));
              },
              {1, 0, 0}, {1, 1});
    return b.Finish(true);
}

// Flush with the ground so a car drives straight onto it: a thin frame and the bed inside.
engine::MeshPtr Pad() {
    MeshBuilder b("Pad", 2);
    b.AddBox(0, {0, 0.03f, 0}, {8.6f, 0.06f, 8.6f}, 2);
    b.AddBox(1, {0, 0.05f, 0}, {7.6f, 0.04f, 7.6f}, 2);
    return b.Finish(false);
}

const std::vector<std::pair<std::string, std::function<engine::MeshPtr()>>>& Makers() {
    static const std::vector<std::pair<std::string, std::function<engine::MeshPtr()>>> makers = {
        {"meshes/Maps/Field", [] { return FlatPatch("Field", 600, 600, 0, 12); }},
        {"meshes/Maps/Plaza", [] { return FlatPatch("Plaza", 160, 160, 0.02f, 4); }},
        {"meshes/Maps/Strip", [] { return FlatPatch("Strip", 40, 200, 0.02f, 4); }},
        {"meshes/Maps/QuarterPipe", [] { return QuarterPipe(5, 12); }},
        {"meshes/Maps/BigAir", [] { return SmoothRamp(28, 10, 9, 1.6f); }},
        {"meshes/Maps/Ramp1m", [] { return SmoothRamp(6, 5, 1, 1.5f); }},
        {"meshes/Maps/Ramp2m", [] { return SmoothRamp(9, 5, 2, 1.5f); }},
        {"meshes/Maps/Ramp3m", [] { return SmoothRamp(12, 6, 3, 1.5f); }},
        {"meshes/Maps/Ring", [] { return Torus("Ring", 3, 0.28f, 40, 10); }},
        {"meshes/Maps/Coin", &Coin},
        {"meshes/Maps/Pad", &Pad},
        {"meshes/Maps/Pillar", [] {
             MeshBuilder b("Pillar");
             b.AddBox(0, {0, 0.5f, 0}, {1, 1, 1}, 1);
             return b.Finish(false);
         }},
    };
    return makers;
}

}  // namespace

void RegisterMapMeshes() {
    for (const auto& [key, maker] : Makers()) engine::ProceduralMeshes::Register(key, maker);
}

std::vector<std::string> MapMeshKeys() {
    std::vector<std::string> keys;
    for (const auto& [key, maker] : Makers()) keys.push_back(key);
    return keys;
}

}  // namespace content
