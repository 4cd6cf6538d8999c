#include "content/meshes/CarLooks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "content/meshes/MeshBuilder.h"
#include "content/meshes/PropMeshes.h"
#include "engine/core/Math.h"
#include "engine/types/ProceduralAssets.h"

namespace content {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float Pi = 3.14159265f;
constexpr float RimRadius = 0.21f;
constexpr int TexSize = 256;

// One rim design: the spoke pattern and how deep the face sits in the barrel.
struct RimStyle {
    int Spokes = 5;
    float HubWidth = 0.03f, RimWidth = 0.018f;  ///< half widths of a spoke at the hub and at the barrel
    float Twist = 0;                            ///< degrees the outer end turns ahead of the inner
    float PairGap = 0;                          ///< > 0: every spoke is two, this far apart (m, half)
    float FaceX = 0.078f, BarrelX = 0.06f;      ///< spoke face x at the hub and at the barrel
    bool Disc = false;                          ///< a closed steel disc with round holes instead of spokes
};

RimStyle StyleOf(const std::string& design) {
    RimStyle s;
    if (design == "Mesh") {
        s.Spokes = 10, s.HubWidth = 0.014f, s.RimWidth = 0.009f;
    } else if (design == "Turbine") {
        s.Spokes = 16, s.HubWidth = 0.01f, s.RimWidth = 0.014f, s.Twist = 14;
    } else if (design == "Steel") {
        s.Disc = true;
    } else if (design == "Split") {
        s.Spokes = 6, s.HubWidth = 0.012f, s.RimWidth = 0.008f, s.PairGap = 0.016f;
    } else if (design == "Dish") {
        s.Spokes = 3, s.HubWidth = 0.045f, s.RimWidth = 0.03f, s.FaceX = 0.05f, s.BarrelX = 0.03f;
    }
    return s;
}

// A flat ring facing +X at x, between radii r0 and r1, centred at (y, z).
void Annulus(MeshBuilder& b, int slot, float x, float r0, float r1, int segments, float cy = 0, float cz = 0) {
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * Pi * i / segments, a1 = 2 * Pi * (i + 1) / segments;
        auto p = [&](float r, float a) { return Vec3(x, cy + r * std::cos(a), cz + r * std::sin(a)); };
        if (r0 <= 0) {
            uint32_t c = b.AddVertex({x, cy, cz}, {1, 0, 0}, {0.5f, 0.5f});
            uint32_t i0 = b.AddVertex(p(r1, a0), {1, 0, 0}, {0.5f + 0.5f * std::cos(a0), 0.5f + 0.5f * std::sin(a0)});
            uint32_t i1 = b.AddVertex(p(r1, a1), {1, 0, 0}, {0.5f + 0.5f * std::cos(a1), 0.5f + 0.5f * std::sin(a1)});
            // cross(i0 - c, i1 - c) points along +X for increasing angle in the (y, z) plane.
            b.AddTriangle(slot, c, i0, i1);
        } else {
            b.AddQuad(slot, p(r0, a0), p(r1, a0), p(r1, a1), p(r0, a1), {1, 0, 0});
        }
    }
}

void Spoke(MeshBuilder& b, const RimStyle& s, float angle, float sideShift) {
    float r0 = 0.06f, r1 = RimRadius - 0.02f;
    float twist = s.Twist * Pi / 180;
    auto frame = [&](float r) {
        float a = angle + twist * (r - r0) / (r1 - r0);
        return std::pair<Vec3, Vec3>(Vec3(0, std::cos(a), std::sin(a)), Vec3(0, -std::sin(a), std::cos(a)));
    };
    auto p = [&](float r, float w, float x) {
        auto [dir, side] = frame(r);
        return Vec3(x, 0, 0) + dir * r + side * (w + sideShift);
    };
    const float depth = 0.03f;
    float w0 = s.HubWidth, w1 = s.RimWidth, x0 = s.FaceX, x1 = s.BarrelX;
    auto [d0, side0] = frame(r0);
    auto [d1, side1] = frame(r1);
    Vec3 side = glm::normalize(side0 + side1);
    b.AddQuad(0, p(r0, -w0, x0), p(r1, -w1, x1), p(r1, w1, x1), p(r0, w0, x0), {1, 0, 0});
    b.AddQuad(0, p(r0, -w0, x0), p(r1, -w1, x1), p(r1, -w1, x1 - depth), p(r0, -w0, x0 - depth), -side);
    b.AddQuad(0, p(r0, w0, x0), p(r1, w1, x1), p(r1, w1, x1 - depth), p(r0, w0, x0 - depth), side);
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
float Rand(int x, int y, uint32_t seed) { return (Hash(x, y, seed) & 0xFFFF) / 65535.0f; }

// Value noise wrapping every `period` cells over the texture, so patterns tile around the body.
float Noise(float u, float v, int period, uint32_t seed) {
    float x = u * period, y = v * period;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    auto at = [&](int i, int j) { return Rand(((i % period) + period) % period, ((j % period) + period) % period, seed); };
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    float c = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (c - a) * sy;
}
float Fractal(float u, float v, uint32_t seed) {
    float sum = 0, amp = 0.5f;
    for (int o = 0, cells = 6; o < 4; ++o, cells *= 2, amp *= 0.5f) sum += amp * Noise(u, v, cells, seed + o);
    return sum;
}

Color Mix(const Color& a, const Color& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

engine::TexturePtr Paint(const std::string& name, const std::function<Color(float, float)>& colour) {
    std::vector<uint8_t> px(TexSize * TexSize * 4);
    for (int y = 0; y < TexSize; ++y)
        for (int x = 0; x < TexSize; ++x) {
            Color c = colour((x + 0.5f) / TexSize, (y + 0.5f) / TexSize);
            uint8_t* p = &px[static_cast<size_t>(y * TexSize + x) * 4];
            p[0] = Byte(c.r), p[1] = Byte(c.g), p[2] = Byte(c.b), p[3] = 255;
        }
    auto t = std::make_shared<engine::Texture>(TexSize, TexSize, std::move(px));
    t->Name = name;
    return t;
}

// The side a point of the body is on: 0 at the sill line, 1 at the roof centre (u = 0.5).
float Height(float u) { return 1 - std::fabs(std::fmod(u + 1, 1.0f) - 0.5f) * 2; }

Color Vinyl(const std::string& pattern, float u, float v) {
    if (pattern == "Stripes") {
        // Twin racing stripes over the roof, bonnet and boot.
        const Color base(0.93f, 0.93f, 0.95f), stripe(0.08f, 0.22f, 0.65f);
        float d = std::fabs(u - 0.5f);
        return d > 0.008f && d < 0.034f ? stripe : base;
    }
    if (pattern == "Flames") {
        // Flames licking back from the nose over a black body.
        const Color base(0.05f, 0.05f, 0.06f);
        float edge = 0.58f + 0.14f * std::fabs(std::sin(u * 2 * Pi * 7)) + 0.05f * std::sin(u * 2 * Pi * 19);
        if (v < edge) return base;
        float t = (v - edge) / std::max(0.05f, 1 - edge);
        return t < 0.5f ? Mix({0.85f, 0.1f, 0.05f}, {1.0f, 0.5f, 0.05f}, t * 2) : Mix({1.0f, 0.5f, 0.05f}, {1.0f, 0.9f, 0.2f}, t * 2 - 1);
    }
    if (pattern == "Checker") {
        // A chequered band along each side on a yellow body.
        const Color base(0.96f, 0.78f, 0.08f);
        float h = Height(u);
        if (h < 0.28f || h > 0.42f) return base;
        int cu = static_cast<int>(std::floor((h - 0.28f) / 0.07f)), cv = static_cast<int>(std::floor(v * 40));
        return (cu + cv) % 2 ? Color(0.05f, 0.05f, 0.05f) : Color(0.97f, 0.97f, 0.97f);
    }
    if (pattern == "Camo") {
        float n = Fractal(u, v, 11);
        if (n > 0.56f) return {0.28f, 0.22f, 0.14f};
        if (n > 0.47f) return {0.24f, 0.32f, 0.16f};
        if (n > 0.4f) return {0.08f, 0.09f, 0.07f};
        return {0.56f, 0.52f, 0.38f};
    }
    if (pattern == "Dots") {
        // White polka dots on pink.
        float gu = u * 24, gv = v * 24;
        float row = std::floor(gv);
        if (static_cast<int>(row) % 2) gu += 0.5f;
        float du = gu - std::floor(gu) - 0.5f, dv = gv - row - 0.5f;
        return du * du + dv * dv < 0.09f ? Color(0.98f, 0.96f, 0.97f) : Color(0.9f, 0.3f, 0.55f);
    }
    // Tiger: black stripes wrapping the body on orange.
    float s = std::sin(v * 2 * Pi * 11 + 2.2f * std::sin(u * 2 * Pi * 3) + 1.5f * Fractal(u, v, 5));
    return s > 0.45f ? Color(0.05f, 0.04f, 0.03f) : Color(0.95f, 0.45f, 0.06f);
}

}  // namespace

const std::vector<std::string>& CarLooks::RimDesigns() {
    static const std::vector<std::string> designs = {"Classic", "Mesh", "Turbine", "Steel", "Split", "Dish"};
    return designs;
}

std::string CarLooks::RimMeshKey(const std::string& design) {
    return design == "Classic" ? "meshes/Wheel/Rim" : "meshes/Wheel/Rim" + design;
}

engine::MeshPtr CarLooks::BuildRim(const std::string& design) {
    if (design == "Classic") return PropMeshes::Rim();
    const RimStyle s = StyleOf(design);
    MeshBuilder b("Wheel/Rim" + design, 2);
    // The barrel and lip, as the stock rim has them; a deeper face gets a wider lip.
    float lip = s.FaceX < 0.07f ? 0.03f : 0.02f;
    std::vector<Vec2> face = {{s.FaceX - 0.003f, 0.0f}, {s.FaceX - 0.008f, 0.05f}, {s.FaceX - 0.028f, 0.06f},
                              {s.BarrelX - 0.01f, RimRadius - lip},  {0.085f, RimRadius - 0.012f},
                              {0.085f, RimRadius},                   {-0.08f, RimRadius}};
    b.AddLathe(0, face, 36);
    if (s.Disc) {
        // A pressed steel disc with six round holes and a hub cap.
        const float x = 0.062f;
        Annulus(b, 0, x, 0.045f, RimRadius - lip, 36);
        Annulus(b, 0, x + 0.012f, 0.0f, 0.045f, 18);
        for (int h = 0; h < 6; ++h) {
            float a = 2 * Pi * (h + 0.5f) / 6;
            Annulus(b, 1, x + 0.002f, 0.0f, 0.024f, 12, 0.12f * std::cos(a), 0.12f * std::sin(a));
        }
    } else {
        for (int i = 0; i < s.Spokes; ++i) {
            float a = 2 * Pi * i / s.Spokes;
            if (s.PairGap > 0) {
                Spoke(b, s, a, -s.PairGap);
                Spoke(b, s, a, s.PairGap);
            } else {
                Spoke(b, s, a, 0);
            }
        }
    }
    // Dark disc behind the face.
    b.AddLathe(1, {{0.0f, 0.0f}, {0.0f, RimRadius - 0.005f}}, 36);
    return b.Finish(true);
}

engine::TexturePtr CarLooks::RimTexture(const std::string& design) {
    uint32_t seed = 0;
    for (char c : design) seed = seed * 31 + static_cast<unsigned char>(c);
    // Fine machining streaks: light enough that the rim colour reads as it is.
    const float base = design == "Steel" ? 0.86f : 0.9f;
    return Paint("Rim" + design, [&](float u, float v) {
        float streak = Noise(u * 0.5f, v * 8, 64, seed) * 0.08f + Noise(u, v, 16, seed + 3) * 0.04f;
        float g = base + streak;
        return Color(g, g, g);
    });
}

engine::TexturePtr CarLooks::RimIcon(const std::string& design) {
    const RimStyle st = StyleOf(design);
    return Paint("RimIcon" + design, [&](float u, float v) {
        const Color back(0.16f, 0.18f, 0.22f), tyre(0.08f, 0.08f, 0.09f), metal(0.8f, 0.82f, 0.86f), dark(0.25f, 0.26f, 0.28f);
        float x = u * 2 - 1, y = v * 2 - 1, r = std::hypot(x, y);
        if (r > 0.96f) return back;
        if (r > 0.74f) return tyre;
        if (r > 0.66f || r < 0.16f) return metal;
        if (st.Disc) {
            for (int h = 0; h < 6; ++h) {
                float a = 2 * Pi * (h + 0.5f) / 6;
                if (std::hypot(x - 0.4f * std::cos(a), y - 0.4f * std::sin(a)) < 0.09f) return dark;
            }
            return metal;
        }
        // Distance to the nearest spoke's centre line, its half width growing toward the hub.
        float angle = std::atan2(y, x);
        float width = (st.HubWidth + (st.RimWidth - st.HubWidth) * (r - 0.16f) / 0.5f) * 3.2f;
        float twist = st.Twist * Pi / 180 * (r - 0.16f) / 0.5f;
        for (int i = 0; i < st.Spokes; ++i) {
            float a = 2 * Pi * i / st.Spokes + twist;
            for (float shift : {st.PairGap > 0 ? -st.PairGap * 3.2f : 0.0f, st.PairGap > 0 ? st.PairGap * 3.2f : 0.0f}) {
                float d = std::remainder(angle - a, 2 * Pi);
                if (std::fabs(r * std::sin(d) - shift) < width && std::cos(d) > 0) return metal;
            }
        }
        return dark;
    });
}

const std::vector<std::string>& CarLooks::VinylPatterns() {
    static const std::vector<std::string> patterns = {"Stripes", "Flames", "Checker", "Camo", "Dots", "Tiger"};
    return patterns;
}

engine::TexturePtr CarLooks::VinylTexture(const std::string& pattern) {
    // Texture rows run from the top of the picture down (v = 1 first): the nose is at the top.
    return Paint("Vinyl" + pattern, [&](float u, float v) { return Vinyl(pattern, u, 1 - v); });
}

void CarLooks::Register() {
    for (const auto& d : RimDesigns()) {
        if (d != "Classic") engine::ProceduralMeshes::Register(RimMeshKey(d), [d] { return BuildRim(d); });
        engine::ProceduralTextures::Register("textures/rims/" + d, [d] { return RimTexture(d); });
        engine::ProceduralTextures::Register("textures/icons/rims/" + d, [d] { return RimIcon(d); });
    }
    for (const auto& p : VinylPatterns())
        engine::ProceduralTextures::Register("textures/vinyls/" + p, [p] { return VinylTexture(p); });
}

}  // namespace content
