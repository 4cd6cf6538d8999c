#include "content/meshes/CarShape.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "content/meshes/MeshBuilder.h"

namespace content {
namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float Pi = 3.14159265f;
constexpr int RingQuads = 128;
constexpr float MaxEdge = 0.045f;  // m: dents stay smooth below the 5 cm the damage pass works at

// Ring landmarks (quad index k on one side): bottom, skirt, door panel, glass, roof.
constexpr float KSkirt = 16, KPanel = 23, KGlass = 35, KRoof = 47, KTop = 64;

// Catmull-Rom through (z, value) keys, clamped at the ends.
float Spline(const std::vector<Vec2>& keys, float z) {
    if (z <= keys.front().x) return keys.front().y;
    if (z >= keys.back().x) return keys.back().y;
    size_t i = 0;
    while (i + 2 < keys.size() && z > keys[i + 1].x) ++i;
    const Vec2& p1 = keys[i];
    const Vec2& p2 = keys[i + 1];
    const Vec2& p0 = i > 0 ? keys[i - 1] : p1;
    const Vec2& p3 = i + 2 < keys.size() ? keys[i + 2] : p2;
    float t = (z - p1.x) / (p2.x - p1.x);
    float m1 = (p2.y - p0.y) / std::max(1e-4f, p2.x - p0.x) * (p2.x - p1.x);
    float m2 = (p3.y - p1.y) / std::max(1e-4f, p3.x - p1.x) * (p2.x - p1.x);
    float t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * p1.y + (t3 - 2 * t2 + t) * m1 + (-2 * t3 + 3 * t2) * p2.y + (t3 - t2) * m2;
}

float Smooth(float a, float b, float x) {
    float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

float WrapJ(float j) {
    j = std::fmod(j, static_cast<float>(RingQuads));
    return j < 0 ? j + RingQuads : j;
}

// Quad counts that keep edges under MaxEdge across a parameter rectangle.
int Steps(float length) { return std::max(1, static_cast<int>(std::ceil(length / MaxEdge))); }

bool InPart(const CarShape::Part& p, float w, float j) {
    if (w < p.W0 || w > p.W1) return false;
    // The part's j range may wrap past 0 or 128.
    float rel = WrapJ(j - p.J0);
    return rel <= p.J1 - p.J0;
}

}  // namespace

CarShape::CarShape(CarProportions proportions) : _p(std::move(proportions)) {
    std::sort(_p.Top.begin(), _p.Top.end(), [](const Vec2& a, const Vec2& b) { return a.x < b.x; });
    using K = Part::Kind;
    const std::string k = "meshes/" + _p.Name + "/";
    auto W = [this](float z) { return WAtZ(z); };
    const float R = RingQuads;
    auto add = [&](const std::string& name, float w0, float w1, float j0, float j1, K kind, float offset) {
        _parts.push_back({k + name, w0, w1, j0, j1, kind, offset});
    };
    add("Hood", W(_p.HoodRear), W(_p.NoseLine), KGlass, R - KGlass, K::Panel, 0.006f);
    add("TrunkLid", _p.LidRearW, W(_p.LidFront), _p.LidLowJ, R - _p.LidLowJ, K::Panel, 0.006f);
    add("FrontBumper", W(_p.NoseLine), 2.0f, -KGlass, KGlass, K::Panel, 0.006f);
    add("RearBumper", -1.0f, W(_p.TailLine), -KGlass, KGlass, K::Panel, 0.006f);
    const char* rows[] = {"F", "R"};
    for (size_t i = 0; i < _p.Doors.size() && i < 2; ++i) {
        const CarProportions::Span& d = _p.Doors[i];
        add(std::string("Door") + rows[i] + "R", W(d.Z0), W(d.Z1), KPanel, KGlass, K::Panel, 0.006f);
        add(std::string("Door") + rows[i] + "L", W(d.Z0), W(d.Z1), R - KGlass, R - KPanel, K::Panel, 0.006f);
    }
    add("Windscreen", W(_p.Screen.Z0), W(_p.Screen.Z1), KRoof + 2, R - KRoof - 2, K::Glass, 0.004f);
    if (_p.RearGlassOnCap)
        add("RearWindow", _p.RearGlassCapW, W(_p.RearGlass.Z1), KRoof - 2, R - KRoof + 2, K::Glass, 0.010f);
    else
        add("RearWindow", W(_p.RearGlass.Z0), W(_p.RearGlass.Z1), KRoof + 2, R - KRoof - 2, K::Glass, 0.006f);
    for (size_t i = 0; i < _p.Doors.size() && i < 2; ++i) {
        const CarProportions::Span& d = _p.Doors[i];
        add(std::string("Window") + rows[i] + "R", W(d.Z0 + 0.04f), W(d.Z1 - 0.04f), KGlass, KRoof, K::Glass, 0.004f);
        add(std::string("Window") + rows[i] + "L", W(d.Z0 + 0.04f), W(d.Z1 - 0.04f), R - KRoof, R - KGlass, K::Glass, 0.004f);
    }
    add("HeadlightR", 1.12f, 1.55f, 32, 43, K::Lamp, 0.012f);
    add("HeadlightL", 1.12f, 1.55f, R - 43, R - 32, K::Lamp, 0.012f);
    add("TurnLampFR", 1.12f, 1.55f, 28, 31.5f, K::Lamp, 0.012f);
    add("TurnLampFL", 1.12f, 1.55f, R - 31.5f, R - 28, K::Lamp, 0.012f);
    add("TailLampR", -0.62f, -0.12f, 33, 43, K::Lamp, 0.016f);
    add("TailLampL", -0.62f, -0.12f, R - 43, R - 33, K::Lamp, 0.016f);
    add("ReverseLampR", -0.62f, -0.40f, 28, 32.5f, K::Lamp, 0.016f);
    add("ReverseLampL", -0.62f, -0.40f, R - 32.5f, R - 28, K::Lamp, 0.016f);
    add("TurnLampRR", -0.36f, -0.12f, 28, 32.5f, K::Lamp, 0.016f);
    add("TurnLampRL", -0.36f, -0.12f, R - 32.5f, R - 28, K::Lamp, 0.016f);
}

float CarShape::WAtZ(float z) const { return (z - _p.ZRear) / (_p.ZFront - _p.ZRear); }

CarShape::Station CarShape::StationAt(float w) const {
    if (w >= 0 && w <= 1) return {_p.ZRear + (_p.ZFront - _p.ZRear) * w, 1};
    // End faces: a superellipse cap, nearly flat with rounded edges.
    float t = std::clamp(w < 0 ? -w : w - 1, 0.0f, 1.0f);
    float f = std::cos(t * Pi / 2);
    float u = std::pow(std::max(0.0f, 1 - f * f * f * f), 0.25f);
    return w < 0 ? Station{_p.ZRear + (_p.ZRearEnd - _p.ZRear) * u, f} : Station{_p.ZFront + (_p.ZFrontEnd - _p.ZFront) * u, f};
}

CarShape::Section CarShape::SectionAt(float z) const {
    Section s;
    s.Top = Spline(_p.Top, z);
    const float archRadius = _p.WheelRadius + _p.ArchClearance;
    float arch = 0;
    for (float axle : {_p.AxleFront, _p.AxleRear}) {
        float dz = z - axle;
        // An ellipse from the sill line up over the tyre with its clearance.
        if (std::fabs(dz) < archRadius)
            arch = std::max(arch, _p.Sill + (_p.WheelRadius + archRadius - _p.Sill) * std::sqrt(1 - (dz / archRadius) * (dz / archRadius)));
    }
    // Distance in from the nearer end: the underside rises and the plan pulls in toward the ends.
    float fromEnd = z >= 0 ? _p.ZFrontEnd - z : z - _p.ZRearEnd;
    float ends = _p.Sill + 0.10f * (1 - Smooth(0.0f, 0.4f, fromEnd));
    s.Bottom = std::max(ends, arch);
    float beltLine = _p.BeltAtZero + _p.BeltSlope * z;
    s.Belt = std::min(beltLine, s.Top - 0.10f);
    s.Half = _p.Half - _p.NoseTaper * (1 - Smooth(0.0f, 0.6f, fromEnd));
    float cabin = Smooth(0.12f, 0.40f, s.Top - beltLine);
    s.RoofHalf = s.Half - 0.05f + (_p.RoofHalf - (s.Half - 0.05f)) * cabin;
    return s;
}

namespace {

// One side's ring point at quad index k (0 bottom centre .. 64 roof centre), x >= 0.
Vec2 RingPoint(float bottom, float belt, float top, float half, float roofHalf, float k) {
    float split = bottom + 0.3f * (belt - bottom);
    if (k <= KSkirt) return {(k / KSkirt) * (half - 0.08f), bottom};
    if (k <= KPanel) {
        float a = (k - KSkirt) / (KPanel - KSkirt) * Pi / 2;
        return {half - 0.08f * (1 - std::sin(a)), bottom + (split - bottom) * (1 - std::cos(a))};
    }
    if (k <= KGlass) {
        float t = (k - KPanel) / (KGlass - KPanel);
        return {half + 0.015f * std::sin(t * Pi), split + (belt - split) * t};
    }
    float roofEdge = top - 0.05f;
    if (k <= KRoof) {
        float t = (k - KGlass) / (KRoof - KGlass);
        return {half + (roofHalf - half) * std::pow(t, 1.2f), belt + (roofEdge - belt) * t};
    }
    float t = (k - KRoof) / (KTop - KRoof);
    return {roofHalf * (1 - t), roofEdge + 0.05f * (1 - (1 - t) * (1 - t))};
}

}  // namespace

Vec3 CarShape::Point(float w, float j) const {
    Station st = StationAt(w);
    Section s = SectionAt(st.Z);
    j = WrapJ(j);
    bool left = j > KTop;
    Vec2 p = RingPoint(s.Bottom, s.Belt, s.Top, s.Half, s.RoofHalf, left ? RingQuads - j : j);
    // The end faces shrink toward the middle of the section.
    float centre = 0.5f * (s.Bottom + s.Top);
    float x = p.x * st.Scale * (left ? -1.0f : 1.0f);
    float y = centre + (p.y - centre) * st.Scale;
    return {x, y, st.Z};
}

Vec3 CarShape::Normal(float w, float j) const {
    const float e = 1e-3f;
    // Central differences, one-sided at the cap centres where the rings shrink to a point.
    float w0 = std::max(-1.0f, w - e), w1 = std::min(2.0f, w + e);
    Vec3 dw = Point(w1, j) - Point(w0, j);
    Vec3 dj = Point(w, j + 0.05f) - Point(w, j - 0.05f);
    Vec3 n = glm::cross(dj, dw);
    Vec3 p = Point(w, j);
    Section s = SectionAt(p.z);
    Vec3 away = p - Vec3(0, 0.5f * (s.Bottom + s.Top), std::clamp(p.z, _p.ZRear, _p.ZFront));
    if (glm::dot(n, n) < 1e-12f) return glm::normalize(away);
    n = glm::normalize(n);
    return glm::dot(n, away) < 0 ? -n : n;
}

float CarShape::LengthAlongW(float w0, float w1, float j) const {
    float len = 0;
    Vec3 prev = Point(w0, j);
    for (int i = 1; i <= 32; ++i) {
        Vec3 p = Point(w0 + (w1 - w0) * i / 32, j);
        len += glm::length(p - prev);
        prev = p;
    }
    return len;
}

float CarShape::LengthAlongJ(float w, float j0, float j1) const {
    float len = 0;
    Vec3 prev = Point(w, j0);
    for (int i = 1; i <= 32; ++i) {
        Vec3 p = Point(w, j0 + (j1 - j0) * i / 32);
        len += glm::length(p - prev);
        prev = p;
    }
    return len;
}

engine::MeshPtr CarShape::BuildBody() const {
    MeshBuilder b(_p.Name + "/Body", 2);
    // Stations along the car: a new one whenever any of the side and roof lines has run MaxEdge,
    // so the arches' steep flanks and the rounded ends get as many rings as they need.
    std::vector<float> ws;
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
            step = std::max(step, glm::length(now - last[p]));
            last[p] = now;
        }
        run += step;
        if (run >= MaxEdge || i == fine) {
            ws.push_back(w);
            run = 0;
        }
    }

    // A ring pair that still sits far apart (across a steep arch flank on a tall car) gets rings
    // between: the walk above only closes a station after the step that overran.
    std::vector<float> split{ws.front()};
    for (size_t i = 1; i < ws.size(); ++i) {
        float gap = 0;
        for (float j : probes) gap = std::max(gap, glm::length(Point(ws[i], j) - Point(ws[i - 1], j)));
        int n = gap > 1.2f * MaxEdge ? static_cast<int>(std::ceil(gap / MaxEdge)) : 1;
        for (int k = 1; k < n; ++k) split.push_back(ws[i - 1] + (ws[i] - ws[i - 1]) * k / n);
        split.push_back(ws[i]);
    }
    ws = std::move(split);

    // Around the ring: each landmark quad split wherever a tall or wide body stretches it past MaxEdge.
    std::vector<float> js;
    for (int k = 0; k < RingQuads; ++k) {
        float len = 0;
        for (int i = 0; i <= 20; ++i)
            len = std::max(len, glm::length(Point(i / 20.0f, static_cast<float>(k + 1)) - Point(i / 20.0f, static_cast<float>(k))));
        // The ring's own landmarks already meet the hatchback's spacing; split only what runs well past it.
        int n = std::max(1, static_cast<int>(std::ceil(len / 0.052f)));
        for (int s = 0; s < n; ++s) js.push_back(k + static_cast<float>(s) / n);
    }
    const size_t ring = js.size();
    for (size_t i = 0; i < ws.size(); ++i)
        for (size_t j = 0; j < ring; ++j)
            b.AddVertex(Point(ws[i], js[j]), Normal(ws[i], js[j]), {js[j] / RingQuads, Point(ws[i], 0).z});
    auto at = [&](size_t i, size_t j) { return static_cast<uint32_t>(i * ring + (j % ring)); };
    std::vector<bool> sideWindow;
    for (size_t i = 0; i + 1 < ws.size(); ++i)
        for (size_t j = 0; j < ring; ++j) {
            float next = j + 1 < ring ? js[j + 1] : static_cast<float>(RingQuads);
            float wm = 0.5f * (ws[i] + ws[i + 1]), jm = 0.5f * (js[j] + next);
            float k = jm <= KTop ? jm : RingQuads - jm;
            int slot = k < KSkirt ? 1 : 0;
            bool open = false;
            for (const Part& p : _parts)
                if (p.Type != Part::Kind::Lamp && InPart(p, wm, jm)) {
                    slot = 1;
                    open = open || (p.Type == Part::Kind::Glass && p.Key.find("/Window") != std::string::npos);
                }
            // Rings run bottom -> right -> top -> left: (i, j) -> (i, j+1) -> (i+1, j+1) faces out.
            b.AddTriangle(slot, at(i, j), at(i, j + 1), at(i + 1, j + 1));
            b.AddTriangle(slot, at(i, j), at(i + 1, j + 1), at(i + 1, j));
            if (slot == 1) sideWindow.insert(sideWindow.end(), {open, open});
        }
    auto mesh = b.Finish(true);
    // The shell stays open behind the side windows, so the driver shows through the glass. The
    // normals were taken with the shell closed: the window edges shade as before.
    auto& trim = mesh->SubMeshes[1].Indices;
    std::vector<uint32_t> kept;
    kept.reserve(trim.size());
    for (size_t t = 0; t * 3 + 2 < trim.size(); ++t)
        if (t >= sideWindow.size() || !sideWindow[t]) kept.insert(kept.end(), {trim[t * 3], trim[t * 3 + 1], trim[t * 3 + 2]});
    trim = std::move(kept);
    return mesh;
}

engine::MeshPtr CarShape::BuildPart(const Part& part) const {
    const bool panel = part.Type == Part::Kind::Panel;
    MeshBuilder b(part.Key.substr(part.Key.find('/') + 1), panel ? 2 : 1);
    float wm = 0.5f * (part.W0 + part.W1), jm = 0.5f * (part.J0 + part.J1);
    int nw = Steps(std::max(LengthAlongW(part.W0, part.W1, jm), LengthAlongW(part.W0, part.W1, part.J0)));
    int nj = Steps(std::max(LengthAlongJ(wm, part.J0, part.J1), LengthAlongJ(part.W1, part.J0, part.J1)));
    auto layer = [&](float offset, bool inside) {
        const uint32_t base = static_cast<uint32_t>(b.Get().Vertices.size());
        for (int a = 0; a <= nw; ++a)
            for (int c = 0; c <= nj; ++c) {
                float w = part.W0 + (part.W1 - part.W0) * a / nw;
                float j = part.J0 + (part.J1 - part.J0) * c / nj;
                Vec3 n = Normal(w, j);
                float bulge = 0;
                if (part.Type == Part::Kind::Lamp)  // lenses dome a little over their footprint
                    bulge = 0.012f * std::sin(Pi * a / nw) * std::sin(Pi * c / nj);
                // Panels share the body's mapping (around, z) so a vinyl runs on across them.
                Vec2 uv = panel ? Vec2(j / RingQuads, Point(w, 0).z)
                                : Vec2(static_cast<float>(c) / nj, static_cast<float>(a) / nw);
                b.AddVertex(Point(w, j) + n * (offset + bulge), inside ? -n : n, uv);
            }
        auto at = [&](int a, int c) { return base + static_cast<uint32_t>(a * (nj + 1) + c); };
        for (int a = 0; a < nw; ++a)
            for (int c = 0; c < nj; ++c) {
                if (!inside) {
                    b.AddTriangle(0, at(a, c), at(a, c + 1), at(a + 1, c + 1));
                    b.AddTriangle(0, at(a, c), at(a + 1, c + 1), at(a + 1, c));
                } else {
                    b.AddTriangle(1, at(a, c), at(a + 1, c + 1), at(a, c + 1));
                    b.AddTriangle(1, at(a, c), at(a + 1, c), at(a + 1, c + 1));
                }
            }
    };
    layer(part.Offset, false);
    if (panel) layer(part.Offset - 0.004f, true);
    return b.Finish(false);
}

std::vector<Vec3> CarShape::HullPoints() const {
    std::vector<Vec3> points;
    for (float w : {-0.8f, -0.4f, 0.0f, 0.15f, 0.35f, 0.5f, 0.65f, 0.8f, 1.0f, 1.4f, 1.8f})
        for (float j : {8.0f, 23.0f, 35.0f, 47.0f, 56.0f, 64.0f, 72.0f, 81.0f, 93.0f, 105.0f, 120.0f})
            points.push_back(Point(w, j));
    return points;
}

}  // namespace content
