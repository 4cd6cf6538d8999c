#include "content/maps/MapMeshes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

#include "content/meshes/MeshBuilder.h"
#include "content/meshes/PropMeshes.h"
#include "engine/types/ProceduralAssets.h"
#include "engine/render/Texture.h"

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

// A round horizon hill: a dome of height h over a disc of radius r, flattened at the foot.
engine::MeshPtr Hill(float r, float h) {
    MeshBuilder b("Hill");
    b.AddGrid(0, 32, 10,
              [&](float u, float v) {
                  const float a = -u * 2 * Pi, rr = r * v;
                  const float y = h * std::pow(std::cos(v * Pi * 0.5f), 1.6f);
                  return Vec3(rr * std::cos(a), y, rr * std::sin(a));
              },
              {0, 1, 0}, {20, 4});
    return b.Finish(true);
}

// A stylised tree: a trunk (slot 0) and two stacked cones of leaves (slot 1).
engine::MeshPtr Tree() {
    MeshBuilder b("Tree", 2);
    auto cone = [&](int slot, float y0, float y1, float r0, float r1) {
        b.AddGrid(slot, 10, 1,
                  [&](float u, float v) {
                      const float a = -u * 2 * Pi, rr = r0 + (r1 - r0) * v;
                      return Vec3(rr * std::cos(a), y0 + (y1 - y0) * v, rr * std::sin(a));
                  },
                  {1, 0, 0}, {1, 1});
    };
    cone(0, 0, 3.2f, 0.28f, 0.2f);
    cone(1, 2.2f, 6.5f, 2.4f, 0.9f);
    cone(1, 6.5f, 6.5f, 0.9f, 0.0f);
    cone(1, 4.8f, 9.0f, 1.8f, 0.0f);
    cone(1, 2.2f, 2.2f, 0.0f, 2.4f);
    return b.Finish(true);
}

uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float Noise(float x, float y, int period, uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    auto v = [&](int i, int j) {
        return (Hash(((i % period) + period) % period, ((j % period) + period) % period, seed) & 0xFFFF) / 65535.0f;
    };
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = v(x0, y0) + (v(x0 + 1, y0) - v(x0, y0)) * sx;
    const float c = v(x0, y0 + 1) + (v(x0 + 1, y0 + 1) - v(x0, y0 + 1)) * sx;
    return a + (c - a) * sy;
}

engine::TexturePtr MakeTexture(const char* name, const std::function<engine::Color(float, float, float)>& colour) {
    constexpr int Size = 256;
    std::vector<uint8_t> px(Size * Size * 4);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            float n = 0, amp = 0.5f;
            for (int o = 0, cells = 4; o < 5; ++o, cells *= 2, amp *= 0.5f)
                n += amp * Noise(x * cells / float(Size), y * cells / float(Size), cells, 17 + o);
            const float grain = (Hash(x, y, 3) & 255) / 255.0f;
            const float blade = (Hash(x, y / 3, 8) & 255) / 255.0f;
            engine::Color c = colour(n, grain, blade);
            uint8_t* p = &px[(y * Size + x) * 4];
            auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
            p[0] = byte(c.r), p[1] = byte(c.g), p[2] = byte(c.b), p[3] = 255;
        }
    auto t = std::make_shared<engine::Texture>(Size, Size, std::move(px));
    t->Name = name;
    return t;
}

engine::TexturePtr Grass() {
    // Two greens mixed by noise, with lighter blades.
    return MakeTexture("Grass", [](float n, float, float blade) {
        const float t = std::clamp((n - 0.35f) * 2.2f, 0.0f, 1.0f);
        const engine::Color light(0.373f, 0.659f, 0.227f, 1), dark(0.247f, 0.498f, 0.165f, 1);
        engine::Color c(dark.r + (light.r - dark.r) * t, dark.g + (light.g - dark.g) * t, dark.b + (light.b - dark.b) * t, 1);
        const float b = blade > 0.9f ? 1.1f : (blade < 0.08f ? 0.88f : 1.0f);
        return engine::Color(c.r * b, c.g * b, c.b * b, 1);
    });
}

engine::TexturePtr Dirt() {
    return MakeTexture("Dirt", [](float n, float grain, float) {
        const float v = 0.85f + 0.3f * (n - 0.5f) + (grain > 0.92f ? 0.1f : 0.0f) - (grain < 0.06f ? 0.1f : 0.0f);
        return engine::Color(0.541f * v, 0.353f * v, 0.227f * v, 1);
    });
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
        {"meshes/Maps/Hill", [] { return Hill(70, 38); }},
        {"meshes/Maps/Tree", &Tree},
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
    engine::ProceduralTextures::Register("textures/Maps/Grass", &Grass);
    engine::ProceduralTextures::Register("textures/Maps/Dirt", &Dirt);
}

std::vector<std::string> MapMeshKeys() {
    std::vector<std::string> keys;
    for (const auto& [key, maker] : Makers()) keys.push_back(key);
    return keys;
}

}  // namespace content
