/*
 * Paints square surface and decal textures texel by texel from hashed noise, with no image files.
 * Noise, Fractal and Pebbles supply repeatable patterns; height functions combine them, and
 * several surfaces use one height function for both colour and normal map so that shading and
 * bumps agree. Make turns a colour function into a texture, and MakeNormal goes through it after
 * converting heights to slopes. A single table of keys and maker functions feeds both Keys and
 * Register.
 */
#include "content/meshes/SurfaceTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/core/Math.h"
#include "engine/types/ProceduralAssets.h"

namespace content {
namespace {

// Edge length in texels. ConcreteHeight and Stripes use literal texel distances chosen to divide
// 256, so changing this affects their layout and tiling.
constexpr int Size = 256;
using engine::Color;

// The arithmetic is unsigned, so overflow simply wraps and the same inputs give the same value on
// every run. The shifts fold high bits into the low ones, which are the only ones Rand reads.
uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
// Ranges over 0..1 with both ends possible, in steps of 1/65535.
float Rand(int x, int y, uint32_t seed) { return (Hash(x, y, seed) & 0xFFFF) / 65535.0f; }

// Value noise that wraps every `period` cells, so the texture tiles.
float Noise(float x, float y, int period, uint32_t seed) {
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    // The double modulo keeps negative indices in range: with period 8, both 8 and 0 read column
    // 0, and -1 reads column 7.
    auto v = [&](int i, int j) { return Rand(((i % period) + period) % period, ((j % period) + period) % period, seed); };
    // Easing the fractions flattens the slope at cell borders, so the grid does not show as
    // creases.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = v(x0, y0) + (v(x0 + 1, y0) - v(x0, y0)) * sx;
    float b = v(x0, y0 + 1) + (v(x0 + 1, y0 + 1) - v(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// Each octave doubles the cells and halves the weight. Since px = Size lands exactly on `cells`,
// which is also the period, every octave wraps at the tile's edge. The weights sum to less than 1:
// five octaves stay below 0.97, two reach at most 0.75, so thresholds and offsets must allow for
// that.
float Fractal(int px, int py, uint32_t seed, int firstCells = 8, int octaves = 5) {
    float sum = 0, amp = 0.5f;
    for (int o = 0, cells = firstCells; o < octaves; ++o, cells *= 2, amp *= 0.5f)
        sum += amp * Noise(px * cells / static_cast<float>(Size), py * cells / static_cast<float>(Size), cells, seed + o);
    return sum;
}

// Cellular pebbles: distance to the nearest of a few jittered points per cell (wrapping).
float Pebbles(int px, int py, int cells, uint32_t seed) {
    // Distances are measured in cells, not texels, so the falloff factors of callers scale with
    // the cell count.
    float cx = px * cells / static_cast<float>(Size), cy = py * cells / static_cast<float>(Size);
    int ix = static_cast<int>(std::floor(cx)), iy = static_cast<int>(std::floor(cy));
    // Larger than any real result, as the point in the texel's own cell is at most about 1.41
    // away.
    float best = 9;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            int gx = ((ix + i) % cells + cells) % cells, gy = ((iy + j) % cells + cells) % cells;
            // The hash uses the wrapped cell but the position uses the unwrapped one, so a point
            // across the tile's edge is seen at its true distance and the pattern continues over
            // the seam. Each cell holds one point, with a second seed for its y.
            float ox = ix + i + Rand(gx, gy, seed), oy = iy + j + Rand(gx, gy, seed + 7);
            best = std::min(best, std::hypot(cx - ox, cy - oy));
        }
    return best;
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Calls `colour` once per texel, row by row, and stores RGBA bytes. The function is finished with
// when this returns, so callers may capture locals by reference.
engine::TexturePtr Make(const char* name, const std::function<Color(int, int)>& colour, bool srgb = true,
                        engine::TextureWrap wrap = engine::TextureWrap::Repeat) {
    std::vector<uint8_t> px(Size * Size * 4);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            Color c = colour(x, y);
            uint8_t* p = &px[(y * Size + x) * 4];
            p[0] = Byte(c.r), p[1] = Byte(c.g), p[2] = Byte(c.b), p[3] = Byte(c.a);
        }
    auto t = std::make_shared<engine::Texture>(Size, Size, std::move(px));
    t->Name = name;
    t->Srgb = srgb;
    t->Wrap = wrap;
    return t;
}

// A tangent-space normal map from a wrapping height field (height 0..1, `strength` per texel).
engine::TexturePtr MakeNormal(const char* name, const std::function<float(int, int)>& height, float strength) {
    // Heights are stored first because each normal reads four neighbours, and evaluating the noise
    // again for each would multiply the cost.
    std::vector<float> h(Size * Size);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) h[y * Size + x] = height(x, y);
    // Wraps -1 to 255 and 256 to 0, so slopes at the border use the opposite edge.
    auto at = [&](int x, int y) { return h[((y + Size) % Size) * Size + (x + Size) % Size]; };
    return Make(
        name,
        [&](int x, int y) {
            // Half the difference across two texels is the slope per texel. Heights of 0.4 and 0.6
            // on either side with strength 3 give dx = 0.3.
            float dx = (at(x + 1, y) - at(x - 1, y)) * 0.5f * strength;
            float dy = (at(x, y + 1) - at(x, y - 1)) * 0.5f * strength;
            engine::Vec3 n = glm::normalize(engine::Vec3(-dx, -dy, 1));
            // Maps -1..1 to 0..1, so a flat spot becomes (0.5, 0.5, 1), or bytes 128, 128, 255.
            // These are directions rather than colours, which is why sRGB is switched off.
            return Color(n.x * 0.5f + 0.5f, n.y * 0.5f + 0.5f, n.z * 0.5f + 0.5f, 1);
        },
        false);
}

Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Leaves alpha alone; a factor above 1 may push channels past 1, and Byte clamps them.
Color Scale(const Color& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a}; }

// Height fields shared by a surface's colour and its normal map.
float AsphaltHeight(int x, int y) {
    // A stone peaks at 1 on its point and fades out 1 / 2.2 = 0.45 cells away, under 2 texels.
    // AsphaltColour repeats this expression with the same cells and seed, so bright stones and
    // bumps coincide; change both together.
    float stones = 1.0f - std::min(Pebbles(x, y, 64, 3) * 2.2f, 1.0f);
    return 0.6f * Fractal(x, y, 11, 16, 4) + 0.4f * stones;
}
float ConcreteHeight(int x, int y) {
    float v = 0.5f + 0.3f * (Fractal(x, y, 37, 16, 4) - 0.5f);
    // A joint every half tile, away from the tile's edge so the edge itself stays seamless.
    int jx = x % 128, jy = y % 128;
    // Joints cover texels 64-65 and 192-193 on each axis. The drop can take a height from its
    // lowest 0.35 to -0.10, which does no harm because callers use only differences or a scaled
    // offset.
    if (jx == 64 || jx == 65 || jy == 64 || jy == 65) v -= 0.45f;
    return v;
}
float GrassHeight(int x, int y) {
    // Blades: streaky high-frequency noise stretched along y.
    return 0.5f * Noise(x / 2.0f, y / 6.0f, Size / 2, 51) + 0.5f * Fractal(x, y, 53, 8, 4);
}
float DirtHeight(int x, int y) {
    float clods = 1.0f - std::min(Pebbles(x, y, 24, 61) * 1.6f, 1.0f);
    return 0.6f * Fractal(x, y, 63, 8, 5) + 0.4f * clods;
}
float SandHeight(int x, int y) {
    // A ripple is 16 texels long, so 16 fit the tile and it repeats cleanly in y. The noise shifts
    // a ripple by up to 8 texels, half its length, and has a period of 8 cells of 32 texels, which
    // fits the tile as well.
    float ripple = 0.5f + 0.5f * std::sin((y + 8 * Noise(x / 32.0f, y / 32.0f, 8, 3)) * 6.2831853f / 16.0f);
    return 0.6f * ripple + 0.4f * Fractal(x, y, 23, 16, 4);
}
// Falls to 0 at about 0.59 cells from a point. DirtColour's scattered pebbles are taken from this
// field too.
float GravelHeight(int x, int y) { return 1.0f - std::min(Pebbles(x, y, 40, 71) * 1.7f, 1.0f); }

Color AsphaltColour(int x, int y) {
    const Color base(0.23f, 0.24f, 0.26f);  // #3a3d42
    float n = Fractal(x, y, 11);
    float stone = 1.0f - std::min(Pebbles(x, y, 64, 3) * 2.2f, 1.0f);
    // About 3 texels in 100 get an extra 0.12 as bright specks, picked by a separate seed.
    float light = 0.88f + 0.24f * n + 0.12f * stone + (Rand(x, y, 5) > 0.97f ? 0.12f : 0.0f);
    // Broad, faint patches of older and newer tarmac.
    light *= 0.94f + 0.12f * Fractal(x, y, 13, 2, 2);
    return Scale(base, light);
}

// Paint on asphalt keeps a little of the stone showing through.
Color Paint(const Color& under, const Color& paint, float cover, int x, int y) {
    // The two-octave noise peaks at 0.75, so wear lies between 0.85 and about 0.96. Even at full
    // cover, roughly 4 to 15 percent of the surface below remains.
    float wear = 0.85f + 0.15f * Fractal(x, y, 91, 32, 2);
    return Mix(under, paint, std::clamp(cover * wear, 0.0f, 1.0f));
}

float Smooth01(float e0, float e1, float v) {
    float t = std::clamp((v - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

engine::TexturePtr SurfaceTextures::Asphalt() { return Make("Asphalt", AsphaltColour); }
engine::TexturePtr SurfaceTextures::AsphaltNormal() { return MakeNormal("AsphaltNormal", AsphaltHeight, 3.0f); }

engine::TexturePtr SurfaceTextures::Road() {
    return Make("Road", [](int x, int y) {
        Color c = AsphaltColour(x, y);
        const Color white(0.95f, 0.95f, 0.93f), yellow(0.96f, 0.76f, 0.11f);
        // Sampling at texel centres keeps the two edge lines symmetric. The dash covers v below
        // 3/8, which is rows 0 to 95, so each tile holds one dash and its gap.
        float u = (x + 0.5f) / Size, v = (y + 0.5f) / Size;
        // Edge lines 0.2 m from each side of an 8 m tile, 0.2 m wide.
        float edge = std::min(std::fabs(u - 0.0375f), std::fabs(u - 0.9625f));
        if (edge < 0.0125f) c = Paint(c, white, 1, x, y);
        // Dashed centre line: 3 m paint, 5 m gap.
        if (std::fabs(u - 0.5f) < 0.01f && std::fmod(v * 8.0f, 8.0f) < 3.0f) c = Paint(c, yellow, 1, x, y);
        return c;
    });
}

engine::TexturePtr SurfaceTextures::Sand() {
    return Make("Sand", [](int x, int y) {
        const Color base(0.89f, 0.78f, 0.56f);  // #e2c88f
        float h = SandHeight(x, y);
        float grain = Rand(x, y, 9) * 0.06f;
        return Scale(base, 0.84f + 0.2f * h + grain);
    });
}
engine::TexturePtr SurfaceTextures::SandNormal() { return MakeNormal("SandNormal", SandHeight, 2.0f); }

engine::TexturePtr SurfaceTextures::WetSand() {
    return Make("WetSand", [](int x, int y) {
        const Color base(0.66f, 0.55f, 0.37f);  // #a88d5e
        float h = Fractal(x, y, 29, 8, 4);
        // Damp patches and drying ripples.
        float ripple = 0.5f + 0.5f * std::sin((y + 6 * Noise(x / 32.0f, y / 32.0f, 8, 31)) * 6.2831853f / 24.0f);
        return Scale(base, 0.75f + 0.35f * h + 0.12f * ripple + Rand(x, y, 19) * 0.04f);
    });
}

engine::TexturePtr SurfaceTextures::Concrete() {
    return Make("Concrete", [](int x, int y) {
        const Color base(0.73f, 0.71f, 0.68f);  // #b9b6ae
        float h = ConcreteHeight(x, y);
        float stain = Fractal(x, y, 39, 2, 3);
        // A joint's 0.45 drop in height darkens the colour by about 0.16, so grooves are visible
        // without the normal map. Stains take off up to another 0.12 where the broad noise exceeds
        // 0.5.
        float v = 0.8f + 0.35f * h + Rand(x, y, 2) * 0.06f - 0.12f * Smooth01(0.5f, 0.75f, stain);
        return Scale(base, v);
    });
}
engine::TexturePtr SurfaceTextures::ConcreteNormal() { return MakeNormal("ConcreteNormal", ConcreteHeight, 4.0f); }

engine::TexturePtr SurfaceTextures::Grass() {
    return Make("Grass", [](int x, int y) {
        const Color light(0.37f, 0.66f, 0.23f), dark(0.25f, 0.50f, 0.16f);  // #5fa83a, #3f7f2a
        // The narrow ramp around 0.5 turns smooth noise into distinct light and dark patches with
        // soft borders.
        float patch = Smooth01(0.35f, 0.65f, Fractal(x, y, 57, 4, 3));
        Color c = Mix(dark, light, patch);
        float blade = GrassHeight(x, y);
        c = Scale(c, 0.78f + 0.4f * blade);
        // A few dry yellow blades.
        if (Rand(x, y, 58) > 0.985f) c = Mix(c, Color(0.75f, 0.72f, 0.35f), 0.6f);
        return c;
    });
}
engine::TexturePtr SurfaceTextures::GrassNormal() { return MakeNormal("GrassNormal", GrassHeight, 3.0f); }

engine::TexturePtr SurfaceTextures::Dirt() {
    return Make("Dirt", [](int x, int y) {
        const Color base(0.54f, 0.35f, 0.23f);  // #8a5a3a
        float h = DirtHeight(x, y);
        Color c = Scale(base, 0.72f + 0.45f * h);
        float pebble = GravelHeight(x, y);
        // Only texels within about 0.15 cells of a gravel point pass the first test. The second is
        // hashed per 6 x 6 block, so it drops about 60 percent of the blocks instead of speckling
        // single texels.
        if (pebble > 0.75f && Rand(x / 6, y / 6, 66) > 0.6f) c = Mix(c, Color(0.6f, 0.57f, 0.52f), 0.5f);
        return c;
    });
}
engine::TexturePtr SurfaceTextures::DirtNormal() { return MakeNormal("DirtNormal", DirtHeight, 3.5f); }

engine::TexturePtr SurfaceTextures::Gravel() {
    return Make("Gravel", [](int x, int y) {
        const Color base(0.60f, 0.58f, 0.54f);  // #9a948a
        float h = GravelHeight(x, y);
        // Each pebble gets its own shade.
        int cell = static_cast<int>(x * 40 / Size) * 131 + static_cast<int>(y * 40 / Size);
        // The cell id is column * 131 + row, and rows stay below 40, so no two cells share an id.
        // Texel (100, 50) is in column 15, row 7, giving 1972. The tone ranges from 0.8 to 1.15.
        float tone = 0.8f + 0.35f * Rand(cell, 0, 72);
        return Scale(base, (0.55f + 0.55f * h) * tone);
    });
}
engine::TexturePtr SurfaceTextures::GravelNormal() { return MakeNormal("GravelNormal", GravelHeight, 4.0f); }

engine::TexturePtr SurfaceTextures::Stripes() {
    return Make("Stripes", [](int x, int y) {
        // Bands are 32 texels wide along either axis and repeat every 64, which divides 256, so
        // the diagonals meet across tile edges.
        bool yellow = ((x + y) / 32) % 2 == 0;
        float n = 0.9f + 0.1f * Fractal(x, y, 41);
        return yellow ? Color(1.0f * n, 0.77f * n, 0.0f, 1) : Color(0.11f * n, 0.11f * n, 0.11f * n, 1);
    });
}

engine::TexturePtr SurfaceTextures::DecalArrow() {
    return Make(
        "DecalArrow",
        [](int x, int y) {
            float u = (x + 0.5f) / Size - 0.5f, v = 1.0f - (y + 0.5f) / Size;  // v up the arrow
            bool shaft = std::fabs(u) < 0.08f && v > 0.08f && v < 0.6f;
            // The head narrows from a half-width of about 0.31 at v = 0.55 to a point at 0.92. It
            // overlaps the shaft, which runs to 0.6, so no gap can open between them.
            bool head = v >= 0.55f && v < 0.92f && std::fabs(u) < (0.92f - v) * 0.85f;
            float a = (shaft || head) ? 0.92f * (0.85f + 0.15f * Fractal(x, y, 93, 32, 2)) : 0.0f;
            // Transparent texels keep the paint colour, so only alpha changes across the arrow's
            // outline.
            return Color(0.95f, 0.95f, 0.93f, a);
        },
        true, engine::TextureWrap::Clamp);
}

engine::TexturePtr SurfaceTextures::DecalTyreMarks() {
    return Make(
        "DecalTyreMarks",
        [](int x, int y) {
            float u = (x + 0.5f) / Size;
            // Two 0.2 m wide marks in a 2 m tile, wobbling a little, fading at the ends.
            float wob = 0.02f * std::sin(y * 0.05f);
            float d = std::min(std::fabs(u - 0.2f - wob), std::fabs(u - 0.8f - wob));
            // The reversed edges make this fall with distance: solid within 0.035 of a mark's
            // centre and gone beyond 0.06. At 0.05 it is about 0.35.
            float mark = Smooth01(0.06f, 0.035f, d);
            float v = (y + 0.5f) / Size;
            float ends = Smooth01(0.0f, 0.15f, v) * Smooth01(1.0f, 0.85f, v);
            // Alternating groups of three rows at 0.75 and 1 suggest tread blocks.
            float tread = 0.75f + 0.25f * ((y / 3) % 2);
            return Color(0.05f, 0.05f, 0.05f, mark * ends * tread * 0.8f);
        },
        true, engine::TextureWrap::Clamp);
}

engine::TexturePtr SurfaceTextures::DecalOil() {
    return Make(
        "DecalOil",
        [](int x, int y) {
            float u = (x + 0.5f) / Size - 0.5f, v = (y + 0.5f) / Size - 0.5f;
            // The noise moves the outline in by up to 0.06. Texels at the border lie about 0.5
            // from the centre, so r stays above 0.42 there and the blot fades out before the edge.
            float r = std::hypot(u, v) + 0.12f * (Fractal(x, y, 97, 4, 3) - 0.5f);
            float a = Smooth01(0.42f, 0.3f, r);
            // A faint rainbow sheen inside.
            float sheen = 0.5f + 0.5f * std::sin(r * 60.0f);
            return Color(0.03f + 0.05f * sheen, 0.03f + 0.02f * sheen, 0.05f + 0.06f * (1 - sheen), a * 0.85f);
        },
        true, engine::TextureWrap::Clamp);
}

engine::TexturePtr SurfaceTextures::DecalStartLine() {
    return Make(
        "DecalStartLine",
        [](int x, int y) {
            // Across u: a chequered strip (two rows of squares) above a solid white line.
            float v = (y + 0.5f) / Size;
            Color white(0.95f, 0.95f, 0.93f, 0.95f), black(0.06f, 0.06f, 0.06f, 0.95f);
            if (v > 0.75f) return white;
            if (v > 0.25f) {
                // The strip has 16 columns of 16 texels. v = 0.4 gives row 0 and v = 0.6 gives row
                // 1, so the colours swap between rows; the earlier test for v > 0.75 keeps cy from
                // reaching 2.
                int cx = x * 16 / Size, cy = static_cast<int>((v - 0.25f) * 4);
                return (cx + cy) % 2 ? white : black;
            }
            return Color(0, 0, 0, 0);
        },
        true, engine::TextureWrap::Clamp);
}

namespace {
// Built on the first call, so it is ready however early another static initialiser asks for it. A
// new texture needs an entry here to be listed and registered.
const std::vector<std::pair<std::string, engine::TexturePtr (*)()>>& Makers() {
    static const std::vector<std::pair<std::string, engine::TexturePtr (*)()>> makers = {
        {"textures/Asphalt", &SurfaceTextures::Asphalt},
        {"textures/AsphaltNormal", &SurfaceTextures::AsphaltNormal},
        {"textures/Road", &SurfaceTextures::Road},
        {"textures/Sand", &SurfaceTextures::Sand},
        {"textures/SandNormal", &SurfaceTextures::SandNormal},
        {"textures/WetSand", &SurfaceTextures::WetSand},
        {"textures/Concrete", &SurfaceTextures::Concrete},
        {"textures/ConcreteNormal", &SurfaceTextures::ConcreteNormal},
        {"textures/Grass", &SurfaceTextures::Grass},
        {"textures/GrassNormal", &SurfaceTextures::GrassNormal},
        {"textures/Dirt", &SurfaceTextures::Dirt},
        {"textures/DirtNormal", &SurfaceTextures::DirtNormal},
        {"textures/Gravel", &SurfaceTextures::Gravel},
        {"textures/GravelNormal", &SurfaceTextures::GravelNormal},
        {"textures/Stripes", &SurfaceTextures::Stripes},
        {"textures/DecalArrow", &SurfaceTextures::DecalArrow},
        {"textures/DecalTyreMarks", &SurfaceTextures::DecalTyreMarks},
        {"textures/DecalOil", &SurfaceTextures::DecalOil},
        {"textures/DecalStartLine", &SurfaceTextures::DecalStartLine},
    };
    return makers;
}
}  // namespace

std::vector<std::string> SurfaceTextures::Keys() {
    std::vector<std::string> keys;
    for (auto& [k, m] : Makers()) keys.push_back(k);
    return keys;
}

void SurfaceTextures::Register() {
    // Hands over the maker function itself; no texture is painted by this loop.
    for (auto& [k, m] : Makers()) engine::ProceduralTextures::Register(k, m);
}

}  // namespace content
