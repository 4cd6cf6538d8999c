#pragma once
// Small building blocks for the synthesised sounds: a seeded noise source and filters that can run
// circularly, so a filtered loop joins its own start without a click.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace content::synth {

/// xorshift32: the same seed gives the same sound on every machine.
class Noise {
public:
    explicit Noise(uint32_t seed) : _state(seed ? seed : 0x9E3779B9u) {}
    /// Uniform in [-1, 1).
    float Next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return static_cast<float>(_state >> 8) / 8388608.0f - 1.0f;
    }
    /// Uniform in [0, 1).
    float Unit() { return 0.5f * (Next() + 1.0f); }

private:
    uint32_t _state;
};

std::vector<float> WhiteNoise(size_t count, Noise& noise);

/// One-pole low-pass at `hz`.
void LowPass(std::vector<float>& s, float hz, int sampleRate, bool circular);
/// One-pole high-pass at `hz`.
void HighPass(std::vector<float>& s, float hz, int sampleRate, bool circular);
/// Band-pass biquad (constant peak gain) around `hz` with quality q.
void BandPass(std::vector<float>& s, float hz, float q, int sampleRate, bool circular);

/// Scales so the largest magnitude is `peak`.
void Normalize(std::vector<float>& s, float peak);
/// Linear fade-in over the first and fade-out over the last `seconds`.
void FadeEdges(std::vector<float>& s, float inSeconds, float outSeconds, int sampleRate);

}  // namespace content::synth
