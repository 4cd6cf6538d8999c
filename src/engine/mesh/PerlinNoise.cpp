#include "engine/mesh/PerlinNoise.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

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

// The gradient of each doubled-table slot's hash, so a corner costs one lookup less.
constexpr std::array<float, 512> MakeSlotGrad(const float* g) {
    std::array<float, 512> out{};
    for (int i = 0; i < 512; ++i) out[i] = g[Perm[i] & 7];
    return out;
}
constexpr std::array<float, 512> SlotGX = MakeSlotGrad(GradX), SlotGY = MakeSlotGrad(GradY);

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

namespace {
using Float4 = float __attribute__((vector_size(16)));
using Int4 = int __attribute__((vector_size(16)));

inline Float4 Fade4(Float4 t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

// Blend for four lattice positions at once: the same operations per lane as the scalar form.
Float4 Blend4(const int* xi, const int* yi, Float4 xf, Float4 yf) {
    Float4 u = Fade4(xf), v = Fade4(yf);
    float g[8][4];
    for (int l = 0; l < 4; ++l) {
        int a = Perm[xi[l]] + yi[l], b = Perm[xi[l] + 1] + yi[l];
        g[0][l] = SlotGX[a], g[1][l] = SlotGY[a];
        g[2][l] = SlotGX[b], g[3][l] = SlotGY[b];
        g[4][l] = SlotGX[a + 1], g[5][l] = SlotGY[a + 1];
        g[6][l] = SlotGX[b + 1], g[7][l] = SlotGY[b + 1];
    }
    Float4 gr[8];
    std::memcpy(gr, g, sizeof g);
    const Float4 xm = xf - 1.0f, ym = yf - 1.0f;
    Float4 n00 = gr[0] * xf + gr[1] * yf;
    Float4 n10 = gr[2] * xm + gr[3] * yf;
    Float4 n01 = gr[4] * xf + gr[5] * ym;
    Float4 n11 = gr[6] * xm + gr[7] * ym;
    Float4 nx0 = n00 + u * (n10 - n00);
    Float4 nx1 = n01 + u * (n11 - n01);
    Float4 n = nx0 + v * (nx1 - nx0);
    Float4 s = 0.5f + 0.5f * n;
    const Float4 zero = {0, 0, 0, 0}, one = {1, 1, 1, 1};
    s = s > one ? one : s;
    return s < zero ? zero : s;
}

// SplitFast per lane; every lane must be below 2^22 in magnitude.
inline void SplitFast4(Float4 v, Int4& cell, Float4& frac) {
    Int4 i = __builtin_convertvector(v, Int4);
    i += (__builtin_convertvector(i, Float4) > v);  // the mask is -1 where truncation rounded up
    frac = v - __builtin_convertvector(i, Float4);
    cell = i & 255;
}
}  // namespace

void PerlinNoise::SampleMany(const float* x, const float* y, float* out, size_t n) {
    constexpr float Limit = 4194304.0f;
    const Float4 limit = {Limit, Limit, Limit, Limit}, zero = {0, 0, 0, 0};
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        Float4 vx, vy;
        std::memcpy(&vx, x + i, sizeof vx);
        std::memcpy(&vy, y + i, sizeof vy);
        // NaN fails the test too; such lanes go through the scalar path.
        Float4 ax = (Float4)((Int4)vx & 0x7fffffff), ay = (Float4)((Int4)vy & 0x7fffffff);
        Int4 fast = (ax < limit) & (ay < limit);
        const bool all = (fast[0] & fast[1] & fast[2] & fast[3]) != 0;
        if (!all) {
            // Keep the conversions in range; those lanes are overwritten below.
            vx = fast ? vx : zero;
            vy = fast ? vy : zero;
        }
        Int4 xi, yi;
        Float4 xf, yf;
        SplitFast4(vx, xi, xf);
        SplitFast4(vy, yi, yf);
        int xa[4], ya[4];
        std::memcpy(xa, &xi, sizeof xa);
        std::memcpy(ya, &yi, sizeof ya);
        Float4 r = Blend4(xa, ya, xf, yf);
        std::memcpy(out + i, &r, sizeof r);
        if (!all)
            for (int l = 0; l < 4; ++l)
                if (!fast[l]) out[i + static_cast<size_t>(l)] = SampleWrapped(x[i + static_cast<size_t>(l)], y[i + static_cast<size_t>(l)]);
    }
    for (; i < n; ++i) out[i] = Sample(x[i], y[i]);
}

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
