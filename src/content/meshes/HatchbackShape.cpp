/*
 * Describes a car's outer skin as a surface over two parameters and cuts the body shell, the
 * separate parts and the collision points out of it. A position w along the car gives a z and a
 * ring scale, the cross-section is worked out at that z, and j then picks a point on the ring.
 * Shell, parts and hull all sample this same surface, so a change to a profile number moves them
 * together. The parts table also steers the shell: quads under panels and glass turn to trim, and
 * those behind side windows are dropped.
 */
#include "content/meshes/HatchbackShape.h"

#include <algorithm>
#include <cmath>

#include "content/meshes/MeshBuilder.h"

namespace content {
namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float Pi = 3.14159265f;
constexpr float ZRear = -1.85f, ZRearEnd = -2.0f, ZFront = 1.80f, ZFrontEnd = 2.0f;
constexpr float AxleFront = 1.25f, AxleRear = -1.25f, ArchRadius = 0.40f, AxleHeight = 0.31f;
constexpr int RingQuads = 128;
constexpr float MaxEdge = 0.045f;  // m: dents stay smooth below the 5 cm the damage pass works at

// Ring landmarks (quad index k on one side): bottom, skirt, door panel, glass, roof.
constexpr float KSkirt = 16, KPanel = 23, KGlass = 35, KRoof = 47, KTop = 64;

// Catmull-Rom through (z, value) keys, clamped at the ends.
float Spline(const std::vector<Vec2>& keys, float z) {
    // Outside the keys the end values hold, so the curve never extrapolates; the keys must be
    // sorted by rising z.
    if (z <= keys.front().x) return keys.front().y;
    if (z >= keys.back().x) return keys.back().y;
    size_t i = 0;
    while (i + 2 < keys.size() && z > keys[i + 1].x) ++i;
    const Vec2& p1 = keys[i];
    const Vec2& p2 = keys[i + 1];
    const Vec2& p0 = i > 0 ? keys[i - 1] : p1;
    const Vec2& p3 = i + 2 < keys.size() ? keys[i + 2] : p2;
    float t = (z - p1.x) / (p2.x - p1.x);
    // The keys are unevenly spaced, so each tangent is the slope between the neighbouring keys
    // times this segment's length. For the roof line from z = 0.5 to 0.95, m1 = (0.98 - 1.44) /
    // 0.9 * 0.45 = -0.23. In the first and last segment the missing neighbour is replaced by the
    // segment's own end key.
    float m1 = (p2.y - p0.y) / std::max(1e-4f, p2.x - p0.x) * (p2.x - p1.x);
    float m2 = (p3.y - p1.y) / std::max(1e-4f, p3.x - p1.x) * (p2.x - p1.x);
    float t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * p1.y + (t3 - 2 * t2 + t) * m1 + (-2 * t3 + 3 * t2) * p2.y + (t3 - t2) * m2;
}

// Eases from 0 at a to 1 at b with zero slope at both ends, so blended shapes show no crease; a
// must be less than b.
float Smooth(float a, float b, float x) {
    float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

struct Station {
    float Z;
    float Scale;  // 1 on the main body, shrinking to 0 at the centre of the end faces
};

// Maps w to a z and a ring scale. On the main body z is linear in w: w = 0.5 gives -1.85 + 3.65 *
// 0.5 = -0.025. Values beyond -1 or 2 are held at the cap centres.
Station StationAt(float w) {
    if (w >= 0 && w <= 1) return {ZRear + (ZFront - ZRear) * w, 1};
    // End faces: a superellipse cap, nearly flat with rounded edges.
    float t = std::clamp(w < 0 ? -w : w - 1, 0.0f, 1.0f);
    // Scale f and depth u keep f^4 + u^4 = 1. At w = 1.5, f is about 0.71 and u about 0.93, so z
    // has already reached 1.986 while the ring still has 71 % of its size. The max keeps rounding
    // from passing a negative number to pow.
    float f = std::cos(t * Pi / 2);
    float u = std::pow(std::max(0.0f, 1 - f * f * f * f), 0.25f);
    return w < 0 ? Station{ZRear + (ZRearEnd - ZRear) * u, f} : Station{ZFront + (ZFrontEnd - ZFront) * u, f};
}

// Heights of the underside, window line and roof centre in metres, then the half widths at the
// window line and at the roof edge.
struct Section {
    float Bottom, Belt, Top, Half, RoofHalf;
};

// Works out the cross-section at z from the roof curve, the wheel arches and the narrowing ends.
// RingPoint then turns it into points.
Section SectionAt(float z) {
    static const std::vector<Vec2> top = {{-2.0f, 1.30f}, {-1.85f, 1.38f}, {-1.5f, 1.46f}, {-0.4f, 1.48f},
                                          {0.05f, 1.44f}, {0.5f, 1.22f},   {0.95f, 0.98f}, {1.3f, 0.93f},
                                          {1.8f, 0.86f},  {2.0f, 0.80f}};
    Section s;
    s.Top = Spline(top, z);
    // Over an axle the arch reaches 0.31 + 0.40 = 0.71 m, and it falls back to the 0.24 m sill at
    // 0.40 m either side. Outside that range the root would be of a negative number, hence the
    // distance test.
    float arch = 0;
    for (float axle : {AxleFront, AxleRear}) {
        float dz = z - axle;
        // An ellipse from the sill line up over the tyre (radius 0.31 m plus clearance).
        if (std::fabs(dz) < ArchRadius)
            arch = std::max(arch, 0.24f + (AxleHeight + ArchRadius - 0.24f) * std::sqrt(1 - (dz / ArchRadius) * (dz / ArchRadius)));
    }
    float ends = 0.24f + 0.10f * Smooth(1.6f, 2.0f, std::fabs(z));
    // The underside also lifts from 0.24 to 0.34 m toward the bumpers. The arches reach |z| = 1.65
    // and the lift starts at 1.6, so where both apply the higher one wins.
    s.Bottom = std::max(ends, arch);
    float beltLine = 0.93f - 0.04f * z;  // rises toward the rear
    // Over the hood the roof line drops close to the belt line, so the belt is pushed down to stay
    // 0.10 m below the top. RingPoint needs that gap: its roof edge lies 0.05 m below the top and
    // must stay above the belt.
    s.Belt = std::min(beltLine, s.Top - 0.10f);
    s.Half = 0.875f - 0.035f * Smooth(1.4f, 2.0f, std::fabs(z));
    // Tells cabin from hood by how far the roof stands above the belt line. At z = 1.3 the gap is
    // 0.052 m, so cabin is 0 and the top stays nearly full width; at z = -0.4 it is 0.534 m, so
    // cabin is 1 and the roof narrows to 0.68 m.
    float cabin = Smooth(0.12f, 0.40f, s.Top - beltLine);
    s.RoofHalf = s.Half - 0.05f + (0.68f - (s.Half - 0.05f)) * cabin;
    return s;
}

// One side's ring point at quad index k (0 bottom centre .. 64 roof centre), x >= 0.
Vec2 RingPoint(const Section& s, float k) {
    // The pieces below meet at their landmarks: each one ends on the point where the next begins,
    // for example (Half, split) at k = 23 and (Half, Belt) at k = 35. Keep that when changing a
    // piece, or the ring tears open.
    float split = s.Bottom + 0.3f * (s.Belt - s.Bottom);
    if (k <= KSkirt) return {(k / KSkirt) * (s.Half - 0.08f), s.Bottom};
    if (k <= KPanel) {
        float a = (k - KSkirt) / (KPanel - KSkirt) * Pi / 2;
        return {s.Half - 0.08f * (1 - std::sin(a)), s.Bottom + (split - s.Bottom) * (1 - std::cos(a))};
    }
    if (k <= KGlass) {
        float t = (k - KPanel) / (KGlass - KPanel);
        return {s.Half + 0.015f * std::sin(t * Pi), split + (s.Belt - split) * t};
    }
    float roofEdge = s.Top - 0.05f;
    if (k <= KRoof) {
        float t = (k - KGlass) / (KRoof - KGlass);
        return {s.Half + (s.RoofHalf - s.Half) * std::pow(t, 1.2f), s.Belt + (roofEdge - s.Belt) * t};
    }
    float t = (k - KRoof) / (KTop - KRoof);
    return {s.RoofHalf * (1 - t), roofEdge + 0.05f * (1 - (1 - t) * (1 - t))};
}

float WrapJ(float j) {
    // fmod keeps the sign of its input, so negative results need one more turn: -35 becomes 93.
    j = std::fmod(j, static_cast<float>(RingQuads));
    return j < 0 ? j + RingQuads : j;
}

// Quad counts that keep edges under MaxEdge across a parameter rectangle.
int Steps(float length) { return std::max(1, static_cast<int>(std::ceil(length / MaxEdge))); }

// Approximates the length of a skin line by 32 straight chords, which BuildPart uses to choose its
// quad counts.
float LengthAlongW(float w0, float w1, float j) {
    float len = 0;
    Vec3 prev = HatchbackShape::Point(w0, j);
    for (int i = 1; i <= 32; ++i) {
        Vec3 p = HatchbackShape::Point(w0 + (w1 - w0) * i / 32, j);
        len += glm::length(p - prev);
        prev = p;
    }
    return len;
}

float LengthAlongJ(float w, float j0, float j1) {
    float len = 0;
    Vec3 prev = HatchbackShape::Point(w, j0);
    for (int i = 1; i <= 32; ++i) {
        Vec3 p = HatchbackShape::Point(w, j0 + (j1 - j0) * i / 32);
        len += glm::length(p - prev);
        prev = p;
    }
    return len;
}

bool InPart(const HatchbackShape::Part& p, float w, float j) {
    if (w < p.W0 || w > p.W1) return false;
    // The part's j range may wrap past 0 or 128.
    float rel = WrapJ(j - p.J0);
    return rel <= p.J1 - p.J0;
}

}  // namespace

float HatchbackShape::WAtZ(float z) { return (z - ZRear) / (ZFront - ZRear); }

Vec3 HatchbackShape::Point(float w, float j) {
    Station st = StationAt(w);
    Section s = SectionAt(st.Z);
    j = WrapJ(j);
    // The left half reuses the right half's profile with x negated: j = 93 reads k = 35. This
    // keeps the car symmetric.
    bool left = j > KTop;
    Vec2 p = RingPoint(s, left ? RingQuads - j : j);
    // The end faces shrink toward the middle of the section.
    float centre = 0.5f * (s.Bottom + s.Top);
    float x = p.x * st.Scale * (left ? -1.0f : 1.0f);
    float y = centre + (p.y - centre) * st.Scale;
    return {x, y, st.Z};
}

Vec3 HatchbackShape::Normal(float w, float j) {
    const float e = 1e-3f;
    // Central differences, one-sided at the cap centres where the rings shrink to a point.
    float w0 = std::max(-1.0f, w - e), w1 = std::min(2.0f, w + e);
    Vec3 dw = Point(w1, j) - Point(w0, j);
    Vec3 dj = Point(w, j + 0.05f) - Point(w, j - 0.05f);
    // The direction of the cross product is not relied on; the sign is settled below by comparing
    // it with the vector away from the car's middle.
    Vec3 n = glm::cross(dj, dw);
    Vec3 p = Point(w, j);
    Section s = SectionAt(p.z);
    // The reference point slides along the car's centre line but stops at the ends of the main
    // body, so on the end faces this vector also points forward or backward.
    Vec3 away = p - Vec3(0, 0.5f * (s.Bottom + s.Top), std::clamp(p.z, ZRear, ZFront));
    // At the cap centres a whole ring falls onto one point, so the cross product vanishes and
    // cannot be normalised. There the outward vector is used, which points straight along z.
    if (glm::dot(n, n) < 1e-12f) return glm::normalize(away);
    n = glm::normalize(n);
    return glm::dot(n, away) < 0 ? -n : n;
}

const std::vector<HatchbackShape::Part>& HatchbackShape::Parts() {
    using K = Part::Kind;
    auto W = WAtZ;
    // Main body limits are given in metres through W, end face limits as raw w, where z is no
    // longer linear in w. Each left part mirrors the right one as 128 - j with its ends swapped,
    // so the right door's 23..35 becomes 93..105. J0 must stay below J1, since InPart compares
    // against their difference.
    static const std::vector<Part> parts = {
        {"meshes/Hatchback/Hood", W(0.93f), W(1.62f), KGlass, RingQuads - KGlass, K::Panel, 0.006f},
        {"meshes/Hatchback/TrunkLid", -1.0f, W(-1.55f), KGlass, RingQuads - KGlass, K::Panel, 0.006f},
        {"meshes/Hatchback/FrontBumper", W(1.62f), 2.0f, -KGlass, KGlass, K::Panel, 0.006f},
        {"meshes/Hatchback/RearBumper", -1.0f, W(-1.72f), -KGlass, KGlass, K::Panel, 0.006f},
        {"meshes/Hatchback/DoorFR", W(0.02f), W(0.84f), KPanel, KGlass, K::Panel, 0.006f},
        {"meshes/Hatchback/DoorFL", W(0.02f), W(0.84f), RingQuads - KGlass, RingQuads - KPanel, K::Panel, 0.006f},
        {"meshes/Hatchback/DoorRR", W(-0.84f), W(-0.02f), KPanel, KGlass, K::Panel, 0.006f},
        {"meshes/Hatchback/DoorRL", W(-0.84f), W(-0.02f), RingQuads - KGlass, RingQuads - KPanel, K::Panel, 0.006f},
        {"meshes/Hatchback/Windscreen", W(0.12f), W(0.92f), KRoof + 2, RingQuads - KRoof - 2, K::Glass, 0.004f},
        {"meshes/Hatchback/RearWindow", -0.72f, W(-1.62f), KRoof - 2, RingQuads - KRoof + 2, K::Glass, 0.010f},
        {"meshes/Hatchback/WindowFR", W(0.06f), W(0.80f), KGlass, KRoof, K::Glass, 0.004f},
        {"meshes/Hatchback/WindowFL", W(0.06f), W(0.80f), RingQuads - KRoof, RingQuads - KGlass, K::Glass, 0.004f},
        {"meshes/Hatchback/WindowRR", W(-0.80f), W(-0.06f), KGlass, KRoof, K::Glass, 0.004f},
        {"meshes/Hatchback/WindowRL", W(-0.80f), W(-0.06f), RingQuads - KRoof, RingQuads - KGlass, K::Glass, 0.004f},
        {"meshes/Hatchback/HeadlightR", 1.12f, 1.55f, 32, 43, K::Lamp, 0.012f},
        {"meshes/Hatchback/HeadlightL", 1.12f, 1.55f, RingQuads - 43, RingQuads - 32, K::Lamp, 0.012f},
        {"meshes/Hatchback/TurnLampFR", 1.12f, 1.55f, 28, 31.5f, K::Lamp, 0.012f},
        {"meshes/Hatchback/TurnLampFL", 1.12f, 1.55f, RingQuads - 31.5f, RingQuads - 28, K::Lamp, 0.012f},
        {"meshes/Hatchback/TailLampR", -0.62f, -0.12f, 33, 43, K::Lamp, 0.016f},
        {"meshes/Hatchback/TailLampL", -0.62f, -0.12f, RingQuads - 43, RingQuads - 33, K::Lamp, 0.016f},
        {"meshes/Hatchback/ReverseLampR", -0.62f, -0.40f, 28, 32.5f, K::Lamp, 0.016f},
        {"meshes/Hatchback/ReverseLampL", -0.62f, -0.40f, RingQuads - 32.5f, RingQuads - 28, K::Lamp, 0.016f},
        {"meshes/Hatchback/TurnLampRR", -0.36f, -0.12f, 28, 32.5f, K::Lamp, 0.016f},
        {"meshes/Hatchback/TurnLampRL", -0.36f, -0.12f, RingQuads - 32.5f, RingQuads - 28, K::Lamp, 0.016f},
    };
    return parts;
}

engine::MeshPtr HatchbackShape::BuildBody() {
    MeshBuilder b("Hatchback/Body", 2);
    // Stations along the car: a new one whenever any of the side and roof lines has run MaxEdge,
    // so the arches' steep flanks and the rounded ends get as many rings as they need.
    std::vector<float> ws;
    // Lines on the right half are enough for measuring, because the left half mirrors them.
    const float probes[] = {0, KSkirt / 2, KSkirt, KSkirt + 4, KPanel, KPanel + 6, KGlass, KRoof, KRoof + 8, KTop};
    const int fine = 12000;
    float run = 0;
    std::vector<Vec3> last;
    for (float j : probes) last.push_back(Point(-1, j));
    ws.push_back(-1);
    for (int i = 1; i <= fine; ++i) {
        float w = -1 + 3.0f * i / fine;
        float step = 0;
        for (size_t p = 0; p < last.size(); ++p) {
            Vec3 now = Point(w, probes[p]);
            // The largest move of any probe is added up, so the total is at least what each single
            // probe has travelled. The final station is added whatever the total, so the shell
            // reaches the centre of the nose.
            step = std::max(step, glm::length(now - last[p]));
            last[p] = now;
        }
        run += step;
        if (run >= MaxEdge || i == fine) {
            ws.push_back(w);
            run = 0;
        }
    }

    const int ring = RingQuads;
    for (size_t i = 0; i < ws.size(); ++i)
        for (int j = 0; j < ring; ++j)
            b.AddVertex(Point(ws[i], static_cast<float>(j)), Normal(ws[i], static_cast<float>(j)),
                        {static_cast<float>(j) / ring, Point(ws[i], 0).z});
    // Each ring stores 128 vertices without a duplicate at the seam; the modulo joins quad 127
    // back to vertex 0.
    auto at = [&](size_t i, int j) { return static_cast<uint32_t>(i * ring + (j % ring)); };
    std::vector<bool> sideWindow;
    for (size_t i = 0; i + 1 < ws.size(); ++i)
        for (int j = 0; j < ring; ++j) {
            // The quad's centre decides which part covers it, so a quad lying across a part's
            // border goes wholly to one side.
            float wm = 0.5f * (ws[i] + ws[i + 1]), jm = j + 0.5f;
            float k = jm <= KTop ? jm : RingQuads - jm;
            int slot = k < KSkirt ? 1 : 0;
            bool open = false;
            for (const Part& p : Parts())
                if (p.Type != Part::Kind::Lamp && InPart(p, wm, jm)) {
                    slot = 1;
                    // The slash matters: it matches the four side windows but neither Windscreen
                    // nor RearWindow, whose shell quads stay in place.
                    open = open || (p.Type == Part::Kind::Glass && p.Key.find("/Window") != std::string::npos);
                }
            // Rings run bottom -> right -> top -> left: (i, j) -> (i, j+1) -> (i+1, j+1) faces out.
            b.AddTriangle(slot, at(i, j), at(i, j + 1), at(i + 1, j + 1));
            b.AddTriangle(slot, at(i, j), at(i + 1, j + 1), at(i + 1, j));
            // Two flags per trim quad, one for each triangle, so flag t belongs to slot 1's
            // triangle t. The filter below relies on that order being kept, and any further slot 1
            // triangle added here would need its own flag.
            if (slot == 1) sideWindow.insert(sideWindow.end(), {open, open});
        }
    auto mesh = b.Finish(true);
    // The shell stays open behind the side windows, so the driver shows through the glass. The
    // normals were taken with the shell closed: the window edges shade as before.
    auto& trim = mesh->SubMeshes[1].Indices;
    std::vector<uint32_t> kept;
    kept.reserve(trim.size());
    // A triangle without a flag is kept. Only indices are removed, so the vertices and their
    // normals stay as they are.
    for (size_t t = 0; t * 3 + 2 < trim.size(); ++t)
        if (t >= sideWindow.size() || !sideWindow[t]) kept.insert(kept.end(), {trim[t * 3], trim[t * 3 + 1], trim[t * 3 + 2]});
    trim = std::move(kept);
    return mesh;
}

engine::MeshPtr HatchbackShape::BuildPart(const Part& part) {
    const bool panel = part.Type == Part::Kind::Panel;
    MeshBuilder b(part.Key.substr(part.Key.find('/') + 1), panel ? 2 : 1);
    float wm = 0.5f * (part.W0 + part.W1), jm = 0.5f * (part.J0 + part.J1);
    // The length is measured along the middle and along one border and the longer one counts,
    // since the skin's lines differ in length across a part.
    int nw = Steps(std::max(LengthAlongW(part.W0, part.W1, jm), LengthAlongW(part.W0, part.W1, part.J0)));
    int nj = Steps(std::max(LengthAlongJ(wm, part.J0, part.J1), LengthAlongJ(part.W1, part.J0, part.J1)));
    auto layer = [&](float offset, bool inside) {
        // The second layer's indices have to start after the first layer's vertices.
        const uint32_t base = static_cast<uint32_t>(b.Get().Vertices.size());
        for (int a = 0; a <= nw; ++a)
            for (int c = 0; c <= nj; ++c) {
                float w = part.W0 + (part.W1 - part.W0) * a / nw;
                float j = part.J0 + (part.J1 - part.J0) * c / nj;
                Vec3 n = Normal(w, j);
                float bulge = 0;
                if (part.Type == Part::Kind::Lamp)  // lenses dome a little over their footprint
                    bulge = 0.012f * std::sin(Pi * a / nw) * std::sin(Pi * c / nj);
                b.AddVertex(Point(w, j) + n * (offset + bulge), inside ? -n : n,
                            {static_cast<float>(c) / nj, static_cast<float>(a) / nw});
            }
        auto at = [&](int a, int c) { return base + static_cast<uint32_t>(a * (nj + 1) + c); };
        for (int a = 0; a < nw; ++a)
            for (int c = 0; c < nj; ++c) {
                if (!inside) {
                    b.AddTriangle(0, at(a, c), at(a, c + 1), at(a + 1, c + 1));
                    b.AddTriangle(0, at(a, c), at(a + 1, c + 1), at(a + 1, c));
                } else {
                    // Opposite winding to the outer layer, matching the negated normals, so this
                    // side faces into the car.
                    b.AddTriangle(1, at(a, c), at(a + 1, c + 1), at(a, c + 1));
                    b.AddTriangle(1, at(a, c), at(a + 1, c), at(a + 1, c + 1));
                }
            }
    };
    layer(part.Offset, false);
    // The inner face lies 4 mm below the outer one. With the panels' offset of 6 mm it is still 2
    // mm outside the skin, clear of the shell's trim.
    if (panel) layer(part.Offset - 0.004f, true);
    return b.Finish(false);
}

// Samples 11 stations by 11 ring positions, 121 points, with the ring positions mirrored left to
// right. The stations stop at w = -0.8 and 1.8, short of the cap centres, yet z there is within a
// millimetre of the car's full length.
std::vector<Vec3> HatchbackShape::HullPoints() {
    std::vector<Vec3> points;
    for (float w : {-0.8f, -0.4f, 0.0f, 0.15f, 0.35f, 0.5f, 0.65f, 0.8f, 1.0f, 1.4f, 1.8f})
        for (float j : {8.0f, 23.0f, 35.0f, 47.0f, 56.0f, 64.0f, 72.0f, 81.0f, 93.0f, 105.0f, 120.0f})
            points.push_back(Point(w, j));
    return points;
}

}  // namespace content
