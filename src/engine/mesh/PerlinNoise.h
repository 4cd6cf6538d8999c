#pragma once
#include <cstddef>

namespace engine {

/// Classic 2-D gradient noise on a unit lattice, scaled to 0..1: 0.5 at every integer lattice point,
/// smooth in between, the same values on every run and platform. Repeats every 256 units.
class PerlinNoise {
public:
    /// Noise at (x, y), in 0..1. Non-finite inputs give 0.5.
    static float Sample(float x, float y);
    /// The same noise through wrapped double floors for every input (Sample uses it only for
    /// |x| or |y| of 2^22 and more, where float truncation stops being exact).
    static float SampleWrapped(float x, float y);
    /// out[i] = Sample(x[i], y[i]) bit for bit for i < n, four samples at a time (the damage pass
    /// samples thousands of vertices per dent). out may not overlap x or y.
    static void SampleMany(const float* x, const float* y, float* out, size_t n);
};

}  // namespace engine
