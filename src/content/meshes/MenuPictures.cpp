/*
 * Paints the menu's small pictures in software and offers them as textures by name. A picture's
 * name selects a branch that lays shapes on a canvas from back to front, each covering what was
 * drawn before, and the finished canvas becomes an opaque texture. The two hatchback names use a
 * fixed drawing, while other car models are traced from their own skin, so those pictures follow
 * the model's proportions. The list of names and the branches must be kept in step, because an
 * unknown name yields no picture.
 */
#include "content/meshes/MenuPictures.h"

#include <algorithm>
#include <cmath>

#include "content/meshes/CarShape.h"
#include "engine/types/ProceduralAssets.h"

namespace content {

namespace {

struct Rgb {
    float r, g, b;
};

// Reads the number as 0xRRGGBB and scales each channel to 0..1: 0xf2a93b gives about 0.95, 0.66,
// 0.23.
Rgb Hex(uint32_t v) { return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f}; }
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// A small software canvas: y grows downwards, coverage is point-sampled with 4x4 supersampling
// at shape edges so the cards read cleanly when scaled.
class Canvas {
public:
    Canvas(int w, int h) : W(w), H(h), Px(static_cast<size_t>(w * h), Rgb{0, 0, 0}) {}

    // Blends from top to bottom colour down to the given fraction of the height and fills the rest
    // with the bottom colour. It overwrites every pixel, so it has to come first, and horizon must
    // be above 0.
    void Sky(Rgb top, Rgb bottom, float horizon) {
        for (int y = 0; y < H; ++y) {
            float t = std::clamp(y / (horizon * H), 0.0f, 1.0f);
            for (int x = 0; x < W; ++x) At(x, y) = Mix(top, bottom, t);
        }
    }
    // The base of the other shapes: visits the pixels of a bounding box and asks the test function
    // about 16 points in each. With 8 hits and alpha 1 the pixel becomes an even mix of old and
    // new colour. The box is cut to the canvas, so shapes may hang over its edge, but anything the
    // test accepts outside the box is not drawn.
    template <class Inside>
    void Shape(Rgb c, float x0, float y0, float x1, float y1, Inside inside, float alpha = 1) {
        int ix0 = std::max(0, static_cast<int>(std::floor(x0))), iy0 = std::max(0, static_cast<int>(std::floor(y0)));
        int ix1 = std::min(W - 1, static_cast<int>(std::ceil(x1))), iy1 = std::min(H - 1, static_cast<int>(std::ceil(y1)));
        for (int y = iy0; y <= iy1; ++y)
            for (int x = ix0; x <= ix1; ++x) {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        if (inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4)) ++hits;
                if (hits) At(x, y) = Mix(At(x, y), c, alpha * hits / 16.0f);
            }
    }
    // The right and bottom borders are excluded, so two rectangles sharing an edge never claim the
    // same sample. Corners must be given in rising order, or nothing is drawn.
    void Rect(Rgb c, float x0, float y0, float x1, float y1, float alpha = 1) {
        Shape(c, x0, y0, x1, y1, [&](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }, alpha);
    }
    void Circle(Rgb c, float cx, float cy, float r, float alpha = 1) {
        Shape(c, cx - r, cy - r, cx + r, cy + r, [&](float x, float y) { return Sq(x - cx) + Sq(y - cy) <= r * r; }, alpha);
    }
    // Scales the point so the ellipse becomes a unit circle, then keeps a band around distance 1.
    // The thickness counts to each side and is measured along the shorter radius: with radii 30
    // and 38 and thickness 6 the band is 0.8 to 1.2, or 24 to 36 pixels sideways.
    void Ring(Rgb c, float cx, float cy, float rx, float ry, float thick) {
        Shape(c, cx - rx - thick, cy - ry - thick, cx + rx + thick, cy + ry + thick, [&](float x, float y) {
            float d = std::sqrt(Sq((x - cx) / rx) + Sq((y - cy) / ry));
            float edge = thick / std::min(rx, ry);
            return std::fabs(d - 1) <= edge;
        });
    }
    void Triangle(Rgb c, float ax, float ay, float bx, float by, float qx, float qy) {
        auto side = [](float px, float py, float x0, float y0, float x1, float y1) {
            return (x1 - x0) * (py - y0) - (y1 - y0) * (px - x0);
        };
        Shape(c, std::min({ax, bx, qx}), std::min({ay, by, qy}), std::max({ax, bx, qx}), std::max({ay, by, qy}),
              [&](float x, float y) {
                  float d1 = side(x, y, ax, ay, bx, by), d2 = side(x, y, bx, by, qx, qy), d3 = side(x, y, qx, qy, ax, ay);
                  // A point is outside only if it lies on different sides of two edges. That
                  // accepts corners in either turning order, and a point exactly on an edge counts
                  // as inside.
                  bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
                  return !(neg && pos);
              });
    }
    // Keeps the points within thick of the nearest point on the segment, so a stroke is twice
    // thick wide and has round ends.
    void Line(Rgb c, float x0, float y0, float x1, float y1, float thick) {
        float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
        Shape(c, std::min(x0, x1) - thick, std::min(y0, y1) - thick, std::max(x0, x1) + thick, std::max(y0, y1) + thick,
              [&](float x, float y) {
                  // A line of zero length would divide by 0; it is drawn as a dot at its start
                  // instead.
                  float t = len2 > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.0f, 1.0f) : 0.0f;
                  return Sq(x - (x0 + t * dx)) + Sq(y - (y0 + t * dy)) <= thick * thick;
              });
    }
    engine::TexturePtr ToTexture(const std::string& name) const {
        std::vector<uint8_t> rgba(static_cast<size_t>(W * H * 4));
        // Clamping keeps the conversion to a byte in range, and the added 0.5 rounds to the
        // nearest step: 0.5 becomes 128.
        for (size_t i = 0; i < Px.size(); ++i) {
            rgba[i * 4 + 0] = static_cast<uint8_t>(std::clamp(Px[i].r, 0.0f, 1.0f) * 255 + 0.5f);
            rgba[i * 4 + 1] = static_cast<uint8_t>(std::clamp(Px[i].g, 0.0f, 1.0f) * 255 + 0.5f);
            rgba[i * 4 + 2] = static_cast<uint8_t>(std::clamp(Px[i].b, 0.0f, 1.0f) * 255 + 0.5f);
            rgba[i * 4 + 3] = 255;
        }
        auto t = std::make_shared<engine::Texture>(W, H, std::move(rgba));
        t->Name = name;
        // Together with bilinear filtering, clamping stops the opposite border from bleeding into
        // the picture's edges.
        t->Wrap = engine::TextureWrap::Clamp;
        t->Filter = engine::TextureFilter::Bilinear;
        return t;
    }

private:
    static float Sq(float v) { return v * v; }
    Rgb& At(int x, int y) { return Px[static_cast<size_t>(y * W + x)]; }
    int W, H;
    std::vector<Rgb> Px;
};

const Rgb SkyTop = Hex(0x3d7fd1), SkyLow = Hex(0xbfe0f5), Grass = Hex(0x5b8f3a), Asphalt = Hex(0x4a4e55);
const Rgb Orange = Hex(0xf2a93b), White = Hex(0xf4f6f8), Dark = Hex(0x20242b), Red = Hex(0xc8322b);

// Ground plane with a road running into the distance.
void Landscape(Canvas& c, Rgb ground) {
    // The ground starts at 62 % of the height, the same fraction at which the sky gradient ends.
    constexpr float W = MenuPictures::Width, H = MenuPictures::Height;
    c.Sky(SkyTop, SkyLow, 0.62f);
    c.Rect(ground, 0, H * 0.62f, W, H);
    // Two triangles sharing a diagonal form the road, from 16 % of the width at the horizon to 90
    // % at the bottom edge.
    c.Triangle(Asphalt, W * 0.42f, H * 0.62f, W * 0.58f, H * 0.62f, W * 0.95f, H);
    c.Triangle(Asphalt, W * 0.42f, H * 0.62f, W * 0.95f, H, W * 0.05f, H);
}

// x and y give the low left corner on the ground; the ramp climbs to the right, and h counts
// upwards although canvas y grows downwards.
void Ramp(Canvas& c, float x, float y, float w, float h, Rgb col) {
    c.Triangle(col, x, y, x + w, y, x + w, y - h);
    c.Line(Dark, x, y, x + w, y - h, 1.2f);
}

// A side view of a small hatchback in the given paint.
void CarSide(Canvas& c, Rgb paint, float scale, float ox, float oy, bool stripe) {
    // The drawing has its own units, with the nose to the right and the wheels' lowest point 21
    // units below the origin. At scale 1.9 the tyres therefore end about 40 pixels below oy.
    auto X = [&](float v) { return ox + v * scale; };
    auto Y = [&](float v) { return oy + v * scale; };
    // Body and cabin.
    c.Rect(paint, X(-60), Y(-22), X(62), Y(6));
    c.Triangle(paint, X(-60), Y(-22), X(-38), Y(-48), X(-38), Y(-22));
    c.Rect(paint, X(-38), Y(-48), X(28), Y(-22));
    c.Triangle(paint, X(28), Y(-48), X(50), Y(-22), X(28), Y(-22));
    // Windows.
    Rgb glass = Hex(0x9fc7e0);
    c.Triangle(glass, X(-52), Y(-24), X(-36), Y(-43), X(-36), Y(-24));
    c.Rect(glass, X(-33), Y(-43), X(-4), Y(-24));
    c.Rect(glass, X(0), Y(-43), X(24), Y(-24));
    c.Triangle(glass, X(26), Y(-43), X(44), Y(-24), X(26), Y(-24));
    if (stripe) c.Rect(White, X(-60), Y(-12), X(62), Y(-7));
    c.Rect(Hex(0xffe08a), X(56), Y(-18), X(62), Y(-11));
    c.Rect(Red, X(-60), Y(-18), X(-55), Y(-11));
    // Wheels.
    for (float wx : {-36.0f, 38.0f}) {
        c.Circle(Dark, X(wx), Y(6), 15 * scale);
        c.Circle(Hex(0xb9bec6), X(wx), Y(6), 7 * scale);
    }
}

// The car's side elevation taken from its own skin: the roof and underside lines of the body,
// the glass band between belt and roof over the cabin, lamps at the ends and the wheels.
void ShapeSide(Canvas& c, const CarProportions& p, Rgb paint) {
    constexpr float W = MenuPictures::Width, H = MenuPictures::Height;
    const CarShape shape(p);
    const float length = p.ZFrontEnd - p.ZRearEnd;
    // Every model is fitted to 80 % of the picture's width, so a long car and a short one are
    // drawn equally long. Sizes can be compared within a picture, not between pictures.
    const float scale = W * 0.8f / length;
    // Draw starts the floor at the same 80 % of the height, so the wheels stand on its edge.
    const float groundY = H * 0.8f;
    auto X = [&](float z) { return W * 0.5f + z * scale; };  // the nose points right
    auto Y = [&](float y) { return groundY - y * scale; };
    // Outline samples along the car: top centre and bottom centre of each ring.
    std::vector<float> zs, tops, bottoms, belts;
    // Walks w from the rear cap's centre at -1 to the nose's centre at 2 in 240 steps. The z of
    // the top point serves all three height lines, so this counts on a ring having one z.
    for (int i = 0; i <= 240; ++i) {
        float w = -1 + 3.0f * i / 240;
        engine::Vec3 top = shape.Point(w, 64), bottom = shape.Point(w, 0), belt = shape.Point(w, 35);
        zs.push_back(top.z), tops.push_back(top.y), bottoms.push_back(bottom.y), belts.push_back(belt.y);
    }
    // Finds the first sample at or beyond z and interpolates from the one before, so zs must rise
    // along the car. Past the end the last value holds. The lower bound on the divisor covers
    // samples crowding together at the end faces.
    auto sample = [&](const std::vector<float>& v, float z) {
        for (size_t i = 1; i < zs.size(); ++i)
            if (z <= zs[i]) {
                float t = (z - zs[i - 1]) / std::max(1e-5f, zs[i] - zs[i - 1]);
                return v[i - 1] + (v[i] - v[i - 1]) * t;
            }
        return v.back();
    };
    auto zAt = [&](float x) { return (x - W * 0.5f) / scale; };
    auto yAt = [&](float y) { return (groundY - y) / scale; };
    // The box reaches from the ground to 2.2 m, so a taller body would lose its top here.
    c.Shape(paint, X(p.ZRearEnd), Y(2.2f), X(p.ZFrontEnd), Y(0), [&](float x, float y) {
        float z = zAt(x), h = yAt(y);
        return z >= p.ZRearEnd && z <= p.ZFrontEnd && h >= sample(bottoms, z) && h <= sample(tops, z);
    });
    // Glass: from the window line to just under the roof, between the windscreen and the rear glass.
    const float glassFrom = p.RearGlassOnCap ? p.ZRear : p.RearGlass.Z0, glassTo = p.Screen.Z1;
    c.Shape(Hex(0x9fc7e0), X(glassFrom), Y(2.2f), X(glassTo), Y(0), [&](float x, float y) {
        float z = zAt(x), h = yAt(y);
        // The glass keeps 6 cm below the roof line and 2 cm above the belt. Where less than 12 cm
        // remains between them, as where the roof line runs close to the belt, no glass is drawn.
        float top = sample(tops, z) - 0.06f, belt = sample(belts, z) + 0.02f;
        return z >= glassFrom && z <= glassTo && h > belt && h < top && top - belt > 0.12f;
    });
    // The lamps' widths are in pixels and so the same for each model, while their heights follow
    // the belt line at the ends of the main body.
    c.Rect(Hex(0xffe08a), X(p.ZFrontEnd) - 7, Y(sample(belts, p.ZFront) - 0.02f), X(p.ZFrontEnd) - 1,
           Y(sample(belts, p.ZFront) - 0.14f) + 6);
    c.Rect(Red, X(p.ZRearEnd) + 1, Y(sample(belts, p.ZRear) + 0.04f), X(p.ZRearEnd) + 6, Y(sample(belts, p.ZRear) - 0.08f));
    for (float axle : {p.AxleFront, p.AxleRear}) {
        // Raising the centre by the wheel's radius makes the tyre touch the ground line.
        c.Circle(Dark, X(axle), Y(p.WheelRadius), p.WheelRadius * scale);
        c.Circle(Hex(0xb9bec6), X(axle), Y(p.WheelRadius), p.WheelRadius * scale * 0.55f);
    }
}

// x and y mark the middle of the barrel's base; it is 18 wide and 26 high, times s.
void Barrel(Canvas& c, float x, float y, float s, Rgb col) {
    c.Rect(col, x - 9 * s, y - 26 * s, x + 9 * s, y);
    c.Rect(Dark, x - 9 * s, y - 18 * s, x + 9 * s, y - 16 * s);
    c.Rect(Dark, x - 9 * s, y - 9 * s, x + 9 * s, y - 7 * s);
}

// A ragdoll in flight: head and limbs as strokes.
void Flyer(Canvas& c, float x, float y, float s) {
    Rgb suit = Orange;
    c.Circle(Hex(0xe8c3a0), x, y - 14 * s, 5 * s);
    c.Line(suit, x, y - 9 * s, x - 8 * s, y + 6 * s, 3 * s);
    c.Line(suit, x - 2 * s, y - 6 * s, x + 12 * s, y - 12 * s, 2.2f * s);
    c.Line(suit, x - 3 * s, y - 4 * s, x - 14 * s, y - 10 * s, 2.2f * s);
    // Both legs start where the torso stroke ends, at (x - 8s, y + 6s), so moving the hip means
    // changing three strokes.
    c.Line(Dark, x - 8 * s, y + 6 * s, x + 2 * s, y + 16 * s, 2.4f * s);
    c.Line(Dark, x - 8 * s, y + 6 * s, x - 18 * s, y + 12 * s, 2.4f * s);
}

// Picks the scene by name, paints it back to front and returns a new texture, or null for an
// unknown name.
engine::TexturePtr Draw(const std::string& name) {
    constexpr float W = MenuPictures::Width, H = MenuPictures::Height;
    Canvas c(MenuPictures::Width, MenuPictures::Height);
    // Tested before the model lookup, so these two names get the fixed drawing even if a model
    // goes by the same name. The RS differs in paint and stripe only.
    if (name == "Hatchback" || name == "HatchbackRS") {
        bool rs = name == "HatchbackRS";
        c.Sky(Hex(0x2b3340), Hex(0x11151b), 1.0f);
        c.Rect(Hex(0x3a414d), 0, H * 0.78f, W, H);
        CarSide(c, rs ? Hex(0x1f5fbf) : Hex(0xb3121c), 1.9f, W * 0.5f, H * 0.72f, rs);
    } else if (const CarProportions* model = FindCarModel(name)) {
        c.Sky(Hex(0x2b3340), Hex(0x11151b), 1.0f);
        c.Rect(Hex(0x3a414d), 0, H * 0.8f, W, H);
        // Each car in the paint the garage gives it first.
        const Rgb paint = name == "Saloon" ? Hex(0xa9adb3) : name == "Pickup" || name == "Van" ? Hex(0xe8e8e4)
                          : name == "Coupe" ? Hex(0xe0b012) : name == "OffRoader" ? Hex(0x1d8a3c) : Hex(0xb3121c);
        ShapeSide(c, *model, paint);
    } else if (name == "StuntPark") {
        Landscape(c, Grass);
        Ramp(c, W * 0.12f, H * 0.8f, 70, 32, Orange);
        Ramp(c, W * 0.62f, H * 0.72f, 50, 24, Orange);
        c.Line(White, W * 0.3f, H * 0.52f, W * 0.5f, H * 0.36f, 1.5f);
        CarSide(c, Red, 0.45f, W * 0.56f, H * 0.33f, false);
    } else if (name == "Trampoline") {
        Landscape(c, Grass);
        c.Rect(Dark, W * 0.3f, H * 0.7f, W * 0.7f, H * 0.74f);
        c.Rect(Hex(0x2a7de1), W * 0.32f, H * 0.64f, W * 0.68f, H * 0.7f);
        for (float x : {0.33f, 0.67f}) c.Rect(Dark, W * x - 3, H * 0.7f, W * x + 3, H * 0.84f);
        CarSide(c, Red, 0.5f, W * 0.52f, H * 0.3f, false);
        c.Line(White, W * 0.52f, H * 0.42f, W * 0.52f, H * 0.6f, 1.5f);
    } else if (name == "Rings") {
        Landscape(c, Hex(0xc8a86a));
        c.Ring(Orange, W * 0.35f, H * 0.42f, 30, 38, 6);
        c.Ring(Orange, W * 0.68f, H * 0.36f, 22, 28, 5);
        c.Ring(Red, W * 0.5f, H * 0.3f, 16, 20, 4);
        CarSide(c, Hex(0x1f5fbf), 0.42f, W * 0.36f, H * 0.48f, false);
    } else if (name == "PrototypeScene") {
        Landscape(c, Hex(0x8a8f96));
        c.Rect(Hex(0xd9dde2), W * 0.25f, H * 0.44f, W * 0.75f, H * 0.64f);
        // Ten fields of 5 % of the width span the wall, and the even ones are painted, which
        // leaves the wall's own colour between them.
        for (int i = 0; i < 10; ++i)
            if (i % 2 == 0) c.Rect(Orange, W * (0.25f + 0.05f * i), H * 0.44f, W * (0.3f + 0.05f * i), H * 0.5f);
        for (int i = 0; i < 4; ++i) Barrel(c, W * (0.12f + 0.06f * i), H * 0.9f, 1.2f, i % 2 ? Red : Hex(0x2a7de1));
        CarSide(c, Red, 0.6f, W * 0.62f, H * 0.88f, false);
    } else if (name == "BarrelJump") {
        Landscape(c, Grass);
        // Rows of 3, 2 and 1 barrels. Each row shifts by 0.035 of the width, half the 0.07
        // spacing, so its barrels sit over the gaps: the second row stands at 0.615 and 0.685.
        for (int row = 0; row < 3; ++row)
            for (int i = 0; i <= 2 - row; ++i)
                Barrel(c, W * (0.58f + 0.07f * i + 0.035f * row), H * (0.86f - 0.16f * row), 1.2f, (i + row) % 2 ? Red : Hex(0x2a7de1));
        Flyer(c, W * 0.32f, H * 0.4f, 2.2f);
    } else if (name == "Basketball") {
        Landscape(c, Hex(0xa36b3f));
        c.Rect(Dark, W * 0.74f, H * 0.3f, W * 0.77f, H * 0.86f);
        c.Rect(White, W * 0.64f, H * 0.18f, W * 0.8f, H * 0.34f);
        c.Ring(Orange, W * 0.62f, H * 0.36f, 14, 4, 2.5f);
        c.Circle(Orange, W * 0.4f, H * 0.3f, 12);
        Flyer(c, W * 0.26f, H * 0.48f, 2.0f);
    } else if (name == "Football") {
        Landscape(c, Grass);
        c.Rect(White, W * 0.56f, H * 0.36f, W * 0.58f, H * 0.7f);
        c.Rect(White, W * 0.9f, H * 0.36f, W * 0.92f, H * 0.7f);
        c.Rect(White, W * 0.56f, H * 0.34f, W * 0.92f, H * 0.37f);
        c.Circle(White, W * 0.42f, H * 0.5f, 9);
        Flyer(c, W * 0.24f, H * 0.44f, 2.0f);
    } else if (name == "HighJump") {
        Landscape(c, Grass);
        c.Rect(Dark, W * 0.45f, H * 0.3f, W * 0.47f, H * 0.86f);
        c.Rect(Dark, W * 0.75f, H * 0.3f, W * 0.77f, H * 0.86f);
        c.Rect(Orange, W * 0.45f, H * 0.34f, W * 0.77f, H * 0.37f);
        Flyer(c, W * 0.6f, H * 0.22f, 2.0f);
    } else if (name == "SkiJump") {
        // Sets its own sky and snow instead of using Landscape, which would add the road.
        c.Sky(SkyTop, SkyLow, 0.62f);
        c.Rect(White, 0, H * 0.62f, W, H);
        c.Triangle(Hex(0xdfe7ef), 0, H * 0.25f, W * 0.55f, H * 0.75f, 0, H * 0.75f);
        c.Line(Orange, W * 0.02f, H * 0.28f, W * 0.52f, H * 0.72f, 2.5f);
        Flyer(c, W * 0.72f, H * 0.36f, 2.0f);
    } else {
        return nullptr;
    }
    // The texture's own name lacks the "textures/" prefix that its registry key carries.
    return c.ToTexture("pictures/" + name);
}

}  // namespace

const std::vector<std::string>& MenuPictures::Names() {
    // Each name needs a branch in Draw or a car model that FindCarModel knows; otherwise its
    // registered maker returns null.
    static const std::vector<std::string> names = {"Hatchback", "HatchbackRS", "Saloon", "Pickup", "Coupe", "Van", "OffRoader", "StuntPark", "Trampoline", "Rings",
                                                   "PrototypeScene", "BarrelJump", "Basketball", "Football",
                                                   "HighJump", "SkiJump"};
    return names;
}

// Paints the picture afresh on each call and keeps no copy.
engine::TexturePtr MenuPictures::Make(const std::string& name) { return Draw(name); }

void MenuPictures::Register() {
    // Each maker holds its own copy of the name and paints when it is called.
    for (const auto& n : Names()) engine::ProceduralTextures::Register("textures/pictures/" + n, [n] { return Draw(n); });
}

}  // namespace content
