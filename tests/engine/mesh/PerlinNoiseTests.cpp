/*
 * Tests 2-D gradient noise mapped to the range 0 to 1 with 0.5 as its middle. The first tests
 * check properties: range, lattice values, continuity, the repeat after 256 units and defined
 * answers for non-finite input. The last two tie the entry points together to the last bit:
 * SampleWrapped is the reference for Sample, and Sample is the reference for SampleMany.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/mesh/PerlinNoise.h"

using engine::PerlinNoise;

namespace {

TEST(PerlinNoise, StaysInZeroToOneAndUsesTheRange) {
    float lo = 1, hi = 0;
    double sum = 0;
    int n = 0;
    for (int i = 0; i < 300; ++i)
        for (int j = 0; j < 300; ++j) {
            // The uneven steps land at many different places inside the cells, on both sides of x
            // = 0.
            float v = PerlinNoise::Sample(i * 0.0713f - 9.0f, j * 0.0917f + 3.0f);
            ASSERT_GE(v, 0.0f);
            ASSERT_LE(v, 1.0f);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            sum += v;
            ++n;
        }
    // Gradient noise centres on 0.5 and swings well away from it.
    EXPECT_NEAR(sum / n, 0.5, 0.05);
    EXPECT_LT(lo, 0.2f);
    EXPECT_GT(hi, 0.8f);
}

// At a lattice point the offset to that corner is zero, so its gradient adds nothing and the
// middle value is left, whatever the gradient is. The negative points exercise the floor, and 256
// and 1000 the wrap.
TEST(PerlinNoise, HalfAtLatticePoints) {
    for (float x : {0.0f, 1.0f, -3.0f, 17.0f, 255.0f, 256.0f, 1000.0f})
        for (float y : {0.0f, 2.0f, -11.0f, 64.0f}) EXPECT_FLOAT_EQ(PerlinNoise::Sample(x, y), 0.5f) << x << "," << y;
}

TEST(PerlinNoise, IsContinuous) {
    // The gradient of 2-D Perlin noise is bounded (a few units per unit); a 1e-3 step moves it little,
    // across cell borders too.
    float worst = 0;
    for (int i = 0; i < 4000; ++i) {
        float x = -5.0f + i * 0.00537f, y = 2.3f + i * 0.00311f;
        worst = std::max(worst, std::fabs(PerlinNoise::Sample(x + 1e-3f, y) - PerlinNoise::Sample(x, y)));
        worst = std::max(worst, std::fabs(PerlinNoise::Sample(x, y + 1e-3f) - PerlinNoise::Sample(x, y)));
    }
    // 0.004 over a step of 0.001 allows a slope of 4 per unit. The lower bound below rules out a
    // function that returns a constant.
    EXPECT_LT(worst, 0.004f);
    EXPECT_GT(worst, 0.0f);
}

TEST(PerlinNoise, DeterministicVariedAndSafe) {
    float a = PerlinNoise::Sample(12.34f, 56.78f);
    EXPECT_EQ(a, PerlinNoise::Sample(12.34f, 56.78f));
    EXPECT_NE(a, PerlinNoise::Sample(56.78f, 12.34f));
    EXPECT_NE(PerlinNoise::Sample(0.5f, 0.5f), PerlinNoise::Sample(1.5f, 0.5f));
    // The lattice repeats every 256 units.
    EXPECT_NEAR(PerlinNoise::Sample(0.3f, 0.7f), PerlinNoise::Sample(256.3f, 0.7f), 1e-4f);
    const float inf = std::numeric_limits<float>::infinity();
    // NaN and infinity lie in no cell, so they give the middle value.
    EXPECT_EQ(PerlinNoise::Sample(std::nanf(""), 1), 0.5f);
    EXPECT_EQ(PerlinNoise::Sample(1, inf), 0.5f);
    // Both coordinates are past the range of a 32-bit int, where a plain cast of the floor would
    // be undefined. The result must still stay in range.
    float huge = PerlinNoise::Sample(3e9f, -7e12f);
    EXPECT_GE(huge, 0.0f);
    EXPECT_LE(huge, 1.0f);
}

}  // namespace

TEST(PerlinNoise, FastPathMatchesTheWrappedFloorsBitForBit) {
    // Lattice points, both signs, the 256 wrap, the fast path's edge and beyond, non-finite input.
    std::vector<float> coords = {0.0f, -0.0f, 1.0f, -1.0f, 255.999f, 256.0f, -256.0f, 4194303.5f, -4194303.5f,
                                 4194304.0f, 1e9f, -1e9f, INFINITY, -INFINITY, NAN};
    for (int i = -700; i <= 700; ++i) coords.push_back(static_cast<float>(i) * 0.0371f);
    // Each coordinate is paired with each other one, about two million pairs, so special values in
    // x meet ordinary ones in y and the reverse.
    for (float y : coords)
        for (float x : coords) {
            float want = engine::PerlinNoise::SampleWrapped(x, y), got = engine::PerlinNoise::Sample(x, y);
            // Compares bytes because == would accept -0 for 0 and would reject a NaN that matches.
            ASSERT_EQ(std::memcmp(&want, &got, sizeof(float)), 0) << x << ", " << y << ": " << want << " vs " << got;
        }
}

TEST(PerlinNoise, ManyAtOnceMatchesOneByOneBitForBit) {
    // Fast and wrapped lanes mixed inside one group of four, and counts that leave a tail.
    std::vector<float> coords = {0.0f, -0.0f, 1.0f, -1.0f, 255.999f, 256.0f, -256.0f, 4194303.5f, -4194303.5f,
                                 4194304.0f, 1e9f, -1e9f, INFINITY, -INFINITY, NAN};
    for (int i = -300; i <= 300; ++i) coords.push_back(static_cast<float>(i) * 0.0371f + 0.013f);
    std::vector<float> xs, ys;
    for (size_t i = 0; i < coords.size(); ++i)
        for (size_t j = 0; j < coords.size(); j += 7) {
            xs.push_back(coords[i]);
            // The special values sit at indices 0 to 14. Stepping the y index by 7 places them
            // beside ordinary ones within a group of four.
            ys.push_back(coords[(i * 13 + j) % coords.size()]);
        }
    // The full count, 54208, is a multiple of four. One less leaves a tail of three, 3 is all
    // tail, and 0 must write nothing.
    for (size_t n : {xs.size(), xs.size() - 1, size_t{3}, size_t{0}}) {
        // There is one slot more than asked for, and the fill of -7 lies outside the noise range,
        // so both a skipped entry and a write past the end show up.
        std::vector<float> got(n + 1, -7.0f);
        engine::PerlinNoise::SampleMany(xs.data(), ys.data(), got.data(), n);
        for (size_t i = 0; i < n; ++i) {
            float want = engine::PerlinNoise::Sample(xs[i], ys[i]);
            ASSERT_EQ(std::memcmp(&want, &got[i], sizeof(float)), 0) << n << " " << i << ": " << xs[i] << ", " << ys[i];
        }
        EXPECT_EQ(got[n], -7.0f) << "wrote past the count";
    }
}
