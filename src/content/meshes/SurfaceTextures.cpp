#include "content/meshes/SurfaceTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Math.h"

namespace content {
namespace {

constexpr int Size = 256;

uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Value noise that wraps every `period` cells, so the texture tiles.
float Noise(float x, float y, int period, uint32_t seed) {
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    auto v = [&](int i, int j) {
        return (Hash(((i % period) + period) % period, ((j % period) + period) % period, seed) & 0xFFFF) / 65535.0f;
    };
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = v(x0, y0) + (v(x0 + 1, y0) - v(x0, y0)) * sx;
    float b = v(x0, y0 + 1) + (v(x0 + 1, y0 + 1) - v(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

float Fractal(int px, int py, uint32_t seed) {
    float sum = 0, amp = 0.5f;
    for (int octave = 0, cells = 8; octave < 5; ++octave, cells *= 2, amp *= 0.5f)
        sum += amp * Noise(px * cells / static_cast<float>(Size), py * cells / static_cast<float>(Size), cells, seed + octave);
    return sum;
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

template <class F>
engine::TexturePtr Make(const char* name, F colour) {
    std::vector<uint8_t> px(Size * Size * 4);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            engine::Color c = colour(x, y);
            uint8_t* p = &px[(y * Size + x) * 4];
            p[0] = Byte(c.r), p[1] = Byte(c.g), p[2] = Byte(c.b), p[3] = 255;
        }
    auto t = std::make_shared<engine::Texture>(Size, Size, std::move(px));
    t->Name = name;
    return t;
}

}  // namespace

engine::TexturePtr SurfaceTextures::Asphalt() {
    return Make("Asphalt", [](int x, int y) {
        float n = Fractal(x, y, 11);
        float grain = (Hash(x, y, 5) & 255) / 255.0f;
        float v = 0.30f + 0.16f * n + (grain > 0.93f ? 0.12f : 0.0f) - (grain < 0.05f ? 0.06f : 0.0f);
        return engine::Color(v, v, v * 1.02f, 1);
    });
}

engine::TexturePtr SurfaceTextures::Sand() {
    return Make("Sand", [](int x, int y) {
        float n = Fractal(x, y, 23);
        float ripple = 0.04f * std::sin((y + 6 * Noise(x / 32.0f, y / 32.0f, 8, 3)) * 0.35f);
        float grain = (Hash(x, y, 9) & 255) / 255.0f * 0.06f;
        float v = 0.78f + 0.18f * (n - 0.5f) + ripple + grain;
        return engine::Color(v, v * 0.86f, v * 0.62f, 1);
    });
}

engine::TexturePtr SurfaceTextures::Concrete() {
    return Make("Concrete", [](int x, int y) {
        float n = Fractal(x, y, 37);
        float v = 0.62f + 0.14f * (n - 0.5f) + ((Hash(x, y, 2) & 255) / 255.0f) * 0.04f;
        // Form-work joints every quarter of the tile.
        if (x % 64 < 2 || y % 64 < 2) v *= 0.8f;
        return engine::Color(v, v, v * 0.98f, 1);
    });
}

engine::TexturePtr SurfaceTextures::Stripes() {
    return Make("Stripes", [](int x, int y) {
        bool yellow = ((x + y) / 32) % 2 == 0;
        float n = 0.9f + 0.1f * Fractal(x, y, 41);
        return yellow ? engine::Color(0.95f * n, 0.75f * n, 0.1f * n, 1) : engine::Color(0.08f * n, 0.08f * n, 0.08f * n, 1);
    });
}

}  // namespace content
