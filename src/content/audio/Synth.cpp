/*
 * Generates noise and filters, levels or fades sample buffers in place. Each filter keeps its
 * state in local variables captured by reference in a step function, which Run applies to the
 * samples in order; a circular run uses that to carry the state from the loop's end back to its
 * start.
 */
#include "content/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace content::synth {
namespace {
constexpr float Pi = 3.14159265358979f;

// Running a filter over a loop twice and keeping the second pass starts it from the state the
// loop's end leaves behind, which is what playing it looped does.
template <class Step>
void Run(std::vector<float>& s, bool circular, Step&& step) {
    // The first pass discards its results and leaves the buffer untouched, so the second sees the
    // same input with the filter already settled.
    if (circular) {
        for (float v : s) step(v);
    }
    for (float& v : s) v = step(v);
}
}  // namespace

std::vector<float> WhiteNoise(size_t count, Noise& noise) {
    std::vector<float> s(count);
    for (float& v : s) v = noise.Next();
    return s;
}

void LowPass(std::vector<float>& s, float hz, int sampleRate, bool circular) {
    // Share of the gap to the input closed per sample: about 0.33 for 3000 Hz at 48000.
    const float a = 1.0f - std::exp(-2.0f * Pi * hz / static_cast<float>(sampleRate));
    float y = 0;
    Run(s, circular, [&](float x) { return y += a * (x - y); });
}

void HighPass(std::vector<float>& s, float hz, int sampleRate, bool circular) {
    const float a = 1.0f - std::exp(-2.0f * Pi * hz / static_cast<float>(sampleRate));
    float low = 0;
    Run(s, circular, [&](float x) {
        low += a * (x - low);
        return x - low;
    });
}

void BandPass(std::vector<float>& s, float hz, float q, int sampleRate, bool circular) {
    const float w = 2.0f * Pi * hz / static_cast<float>(sampleRate);
    const float alpha = std::sin(w) / (2.0f * q);
    const float a0 = 1.0f + alpha;
    // The middle input coefficient is zero, and dividing by `a0` gives gain 1 at `hz`. Keep `hz`
    // below half the sample rate and `q` above zero, or the filter is not stable.
    const float b0 = alpha / a0, b2 = -alpha / a0;
    const float a1 = -2.0f * std::cos(w) / a0, a2 = (1.0f - alpha) / a0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    Run(s, circular, [&](float x) {
        float y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        // Older values shift first; storing `x` or `y` earlier would lose the previous sample.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    });
}

void Normalize(std::vector<float>& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    // Silence has no peak to scale by and stays as it is.
    if (m <= 0) return;
    const float k = peak / m;
    for (float& v : s) v *= k;
}

void FadeEdges(std::vector<float>& s, float inSeconds, float outSeconds, int sampleRate) {
    // Fades longer than the buffer are shortened to it; where the two overlap, their gains
    // multiply. The first and last samples become exactly 0.
    const size_t in = std::min(s.size(), static_cast<size_t>(inSeconds * static_cast<float>(sampleRate)));
    const size_t out = std::min(s.size(), static_cast<size_t>(outSeconds * static_cast<float>(sampleRate)));
    for (size_t i = 0; i < in; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (size_t i = 0; i < out; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

}  // namespace content::synth
