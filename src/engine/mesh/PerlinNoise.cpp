#include "engine/mesh/PerlinNoise.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {
// A fixed shuffle of 0..255, doubled so corner hashes need no wrap. Built from a fixed seed rather
// than a copied table; only determinism matters.
constexpr std::array<uint8_t, 512> MakePermutation() {
    std::array<uint8_t, 256> p{};
    for (int i = 0; i < 256; ++i) p[i] = static_cast<uint8_t>(i);
    uint32_t state = 0x2545F491u;
    for (int i = 255; i > 0; --i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        int j = static_cast<int>(state % static_cast<uint32_t>(i + 1));
        uint8_t t = p[i];
        p[i] = p[j];
        p[j] = t;
    }
    std::array<uint8_t, 512> out{};
    for (int i = 0; i < 512; ++i) out[i] = p[i & 255];
    return out;
}
constexpr std::array<uint8_t, 512> Perm = MakePermutation();

float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// The eight gradients as coefficients: a table read instead of an unpredictable switch (the damage
// pass samples noise for thousands of vertices per crash).
constexpr float GradX[8] = {1, -1, 1, -1, 1, -1, 0, 0};
constexpr float GradY[8] = {1, 1, -1, -1, 0, 0, 1, -1};
inline float Grad(int hash, float x, float y) { return GradX[hash & 7] * x + GradY[hash & 7] * y; }

// Lattice cell (wrapped to 0..255) and the offset inside it, without int overflow for huge inputs.
void Split(float v, int& cell, float& frac) {
    double f = std::floor(static_cast<double>(v));
    frac = static_cast<float>(static_cast<double>(v) - f);
    cell = static_cast<int>(f - 256.0 * std::floor(f / 256.0)) & 255;
}
// Floor by truncation: exact for |v| < 2^22.
inline void SplitFast(float v, int& cell, float& frac) {
    int i = static_cast<int>(v);
    if (static_cast<float>(i) > v) --i;
    frac = v - static_cast<float>(i);
    cell = i & 255;
}

float Blend(int xi, int yi, float xf, float yf) {
    float u = Fade(xf), v = Fade(yf);
    int a = Perm[xi] + yi, b = Perm[xi + 1] + yi;
    float n00 = Grad(Perm[a], xf, yf);
    float n10 = Grad(Perm[b], xf - 1, yf);
    float n01 = Grad(Perm[a + 1], xf, yf - 1);
    float n11 = Grad(Perm[b + 1], xf - 1, yf - 1);
    float nx0 = n00 + u * (n10 - n00);
    float nx1 = n01 + u * (n11 - n01);
    float n = nx0 + v * (nx1 - nx0);
    // The raw value stays within about +-1 for these gradients; the clamp guards rounding only.
    float s = 0.5f + 0.5f * n;
    return s < 0.0f ? 0.0f : (s > 1.0f ? 1.0f : s);
}
}  // namespace

float PerlinNoise::SampleWrapped(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    int xi, yi;
    float xf, yf;
    Split(x, xi, xf);
    Split(y, yi, yf);
    return Blend(xi, yi, xf, yf);
}

float PerlinNoise::Sample(float x, float y) {
    constexpr float Limit = 4194304.0f;
    if (!(std::fabs(x) < Limit && std::fabs(y) < Limit)) return SampleWrapped(x, y);
    int xi, yi;
    float xf, yf;
    SplitFast(x, xi, xf);
    SplitFast(y, yi, yf);
    return Blend(xi, yi, xf, yf);
}

}  // namespace engine
