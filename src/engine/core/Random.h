#pragma once
#include <cstdint>
#include <random>
#include <vector>

namespace engine {

/// Seeded random stream. Game code draws from Random::Global(), reseeded per run (--seed) and per scene.
class Random {
public:
    explicit Random(uint64_t seed = 1) : _rng(seed) {}
    void Seed(uint64_t seed) { _rng.seed(seed); }
    /// Uniform in [0, 1].
    float Value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(_rng); }
    /// Uniform in [min, max].
    float Range(float min, float max) { return min + (max - min) * Value(); }
    /// Integer in [min, max) like the usual game API; min when the range is empty.
    int Range(int min, int max) {
        if (max <= min) return min;
        return std::uniform_int_distribution<int>(min, max - 1)(_rng);
    }
    template <class T>
    const T* Pick(const std::vector<T>& v) {
        return v.empty() ? nullptr : &v[static_cast<size_t>(Range(0, static_cast<int>(v.size())))];
    }
    static Random& Global();

private:
    std::mt19937_64 _rng;
};

}  // namespace engine
