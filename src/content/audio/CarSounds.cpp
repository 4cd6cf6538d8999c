/*
 * Synthesises the car and UI sounds as one-channel clips. Each maker checks its arguments, sizes a
 * buffer, fills it from seeded noise and sines, normalises it and wraps it as a clip. One-shots
 * also get their edges faded, while loops fit whole cycles into the buffer so that the end meets
 * the start. Makers draw from a single noise source in sequence, so adding or moving a draw
 * changes everything drawn after it.
 */
#include "content/audio/CarSounds.h"

#include <algorithm>
#include <cmath>

#include "content/audio/Synth.h"
#include "engine/core/Log.h"

namespace content {
namespace {

constexpr float Pi = 3.14159265358979f;
constexpr float TwoPi = 2.0f * Pi;

// Rounds to the nearest frame and never gives zero, so later divisions by the count are defined:
// 0.03 s at 48000 gives 1440 frames.
size_t FrameCount(int sampleRate, float seconds) {
    return static_cast<size_t>(std::max(1L, std::lround(static_cast<double>(seconds) * sampleRate)));
}

// NaN fails the comparison with zero and infinity fails isfinite; the makers answer a false result
// with a null clip.
bool Valid(int sampleRate, float seconds, const char* what) {
    if (sampleRate > 0 && seconds > 0 && std::isfinite(seconds)) return true;
    engine::Log::Error(std::string(what) + ": needs a positive sample rate and length");
    return false;
}

// Whole cycles of `hz` in `frames` (at least `minimum`), so the loop joins in phase.
int WholeCycles(float hz, size_t frames, int sampleRate, int minimum = 1) {
    // 950 Hz over half a second gives 475 cycles; 7 Hz over 0.05 s rounds to 0 and is raised to
    // the minimum.
    return std::max(minimum, static_cast<int>(std::lround(hz * static_cast<double>(frames) / sampleRate)));
}

std::shared_ptr<engine::AudioClip> Finish(std::vector<float> s, int sampleRate, const char* name) {
    return engine::AudioClip::FromSamples(std::move(s), 1, sampleRate, name);
}

}  // namespace

std::shared_ptr<engine::AudioClip> MakeEngineLoop(int sampleRate, float seconds, uint32_t seed) {
    if (!Valid(sampleRate, seconds, "MakeEngineLoop")) return nullptr;
    const size_t n = FrameCount(sampleRate, seconds);
    synth::Noise rnd(seed);
    // 1000 / 60 × 4 / 2 = 33.3 firings per second.
    const float firing = EngineLoopRpm / 60.0f * EngineLoopCylinders / 2.0f;
    // An even number of firing cycles so the half-order (crank rate) rumble also closes the loop.
    int cycles = WholeCycles(firing / 2, n, sampleRate) * 2;
    // Uses the rounded frame count, not `seconds`, so the cycles fill the buffer exactly. For one
    // second at 48000, 16.7 rounds to 17 and doubles to 34 cycles, which makes the real firing
    // rate 34 Hz.
    const double loopSeconds = static_cast<double>(n) / sampleRate;
    const double f = cycles / loopSeconds;

    // Each firing a little different in strength; interpolated round the loop so it wraps.
    std::vector<float> strength(static_cast<size_t>(cycles));
    for (float& v : strength) v = 1.0f + 0.25f * rnd.Next();

    struct Partial {
        float Order, Amp, Phase;
    };
    // Order 0.5 completes half as many cycles as there are firings, a whole number only because
    // `cycles` is even.
    std::vector<Partial> partials = {{0.5f, 0.35f, 0}};
    for (int h = 1; h <= 14; ++h) {
        float amp = 1.0f / static_cast<float>(h);
        if (h == 2 || h == 4) amp *= 1.6f;  // exhaust pulses ring strongest at the low even orders
        partials.push_back({static_cast<float>(h), amp, 0});
    }
    // Random phases stop the partials from starting together; each still makes whole cycles, so
    // the join is unaffected.
    for (auto& p : partials) p.Phase = TwoPi * rnd.Unit();

    std::vector<float> hiss = synth::WhiteNoise(n, rnd);
    synth::BandPass(hiss, 1800.0f, 0.8f, sampleRate, true);

    std::vector<float> s(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double cyclePos = t * f;
        const double phase01 = cyclePos - std::floor(cyclePos);
        // The whole part picks the current firing and the next index wraps, so with 34 firings
        // number 33 blends into number 0.
        size_t c0 = static_cast<size_t>(cyclePos) % strength.size();
        size_t c1 = (c0 + 1) % strength.size();
        // A raised cosine from 0 to 1 across the cycle, flat at both ends, so the strength has no
        // corners where firings meet.
        float w = 0.5f - 0.5f * std::cos(Pi * static_cast<float>(phase01));
        float env = strength[c0] * (1 - w) + strength[c1] * w;
        double tone = 0;
        for (const auto& p : partials) tone += p.Amp * std::sin(TwoPi * p.Order * f * t + p.Phase);
        // The hiss puffs with each firing.
        float puff = std::exp(-6.0f * static_cast<float>(phase01));
        s[i] = static_cast<float>(tone) * env + 0.6f * hiss[i] * puff * env;
    }
    synth::Normalize(s, 0.8f);
    return Finish(std::move(s), sampleRate, "EngineLoop");
}

std::shared_ptr<engine::AudioClip> MakeTyreRollLoop(int sampleRate, float seconds, uint32_t seed) {
    if (!Valid(sampleRate, seconds, "MakeTyreRollLoop")) return nullptr;
    const size_t n = FrameCount(sampleRate, seconds);
    synth::Noise rnd(seed);
    std::vector<float> rumble = synth::WhiteNoise(n, rnd);
    // Two low-passes in series cut the highs more steeply than one; the gain of 6 in the mix makes
    // up for the level they take away.
    synth::LowPass(rumble, 250.0f, sampleRate, true);
    synth::LowPass(rumble, 400.0f, sampleRate, true);
    std::vector<float> grit = synth::WhiteNoise(n, rnd);
    synth::BandPass(grit, 1500.0f, 0.7f, sampleRate, true);
    const int bumps = WholeCycles(7.0f, n, sampleRate);
    std::vector<float> s(n);
    for (size_t i = 0; i < n; ++i) {
        // Driven by i / n, so it completes exactly `bumps` swings, between 0.6 and 1.0.
        float texture = 0.8f + 0.2f * std::sin(TwoPi * bumps * static_cast<float>(i) / static_cast<float>(n));
        s[i] = (rumble[i] * 6.0f + 0.15f * grit[i]) * texture;
    }
    synth::Normalize(s, 0.6f);
    return Finish(std::move(s), sampleRate, "TyreRoll");
}

std::shared_ptr<engine::AudioClip> MakeTyreSkidLoop(int sampleRate, float seconds, uint32_t seed) {
    if (!Valid(sampleRate, seconds, "MakeTyreSkidLoop")) return nullptr;
    const size_t n = FrameCount(sampleRate, seconds);
    synth::Noise rnd(seed);
    std::vector<float> band = synth::WhiteNoise(n, rnd);
    synth::BandPass(band, 1100.0f, 12.0f, sampleRate, true);
    // Brings the filtered noise to a known peak first, so that the 0.6 and 0.4 below really set
    // the balance with the tone.
    synth::Normalize(band, 1.0f);
    const double len = static_cast<double>(n) / sampleRate;
    const int toneCycles = WholeCycles(950.0f, n, sampleRate);
    const int wobbleCycles = WholeCycles(5.0f, n, sampleRate);
    std::vector<float> s(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        // Phase-modulated tone: whole cycles of both carrier and wobble keep the join in phase.
        double wobble = 6.0 * std::sin(TwoPi * wobbleCycles * t / len);
        // A swing of 6 radians at 5 Hz moves the pitch by 30 Hz each way, about 920 to 980 Hz for
        // a one-second loop.
        float tone = static_cast<float>(std::sin(TwoPi * toneCycles * t / len + wobble));
        s[i] = 0.6f * band[i] + 0.4f * tone;
    }
    synth::Normalize(s, 0.6f);
    return Finish(std::move(s), sampleRate, "TyreSkid");
}

std::shared_ptr<engine::AudioClip> MakeImpact(int sampleRate, float seconds, uint32_t seed) {
    if (!Valid(sampleRate, seconds, "MakeImpact")) return nullptr;
    const size_t n = FrameCount(sampleRate, seconds);
    synth::Noise rnd(seed);
    std::vector<float> crunch = synth::WhiteNoise(n, rnd);
    synth::LowPass(crunch, 2500.0f, sampleRate, false);
    std::vector<float> s(n);
    double thumpPhase = 0;
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(sampleRate);
        const float hz = 45.0f + 60.0f * std::exp(-t / 0.05f);  // the body's thump sags in pitch
        // The phase is summed step by step because the pitch keeps changing, from 105 Hz at the
        // start towards 45 Hz.
        thumpPhase += TwoPi * hz / sampleRate;
        float thump = std::sin(static_cast<float>(thumpPhase)) * std::exp(-t / 0.12f);
        s[i] = 2.5f * crunch[i] * std::exp(-t / 0.07f) + 0.8f * thump;
    }
    // Fading comes before normalising so the peak is measured on the final shape. The fade-out is
    // capped at a fifth of the length: 0.02 s for a 0.1 s clip.
    synth::FadeEdges(s, 0.002f, std::min(0.05f, seconds * 0.2f), sampleRate);
    synth::Normalize(s, 0.9f);
    return Finish(std::move(s), sampleRate, "Impact");
}

std::shared_ptr<engine::AudioClip> MakeGlassBreak(int sampleRate, float seconds, uint32_t seed) {
    if (!Valid(sampleRate, seconds, "MakeGlassBreak")) return nullptr;
    const size_t n = FrameCount(sampleRate, seconds);
    synth::Noise rnd(seed);
    std::vector<float> s(n, 0.0f);
    const float nyquist = sampleRate * 0.5f;
    const int clicks = 60;
    for (int c = 0; c < clicks; ++c) {
        // Dense at the break, thinning out as the shards settle.
        float start = -0.12f * std::log(std::max(1e-4f, 1.0f - rnd.Unit()));
        // The 1e-4 floor keeps the logarithm finite and limits a start to about 1.1 s.
        size_t i0 = static_cast<size_t>(start * static_cast<float>(sampleRate));
        // Clicks that fall beyond the end are dropped, so a shorter clip has fewer of them.
        if (i0 >= n) continue;
        float amp = (0.4f + 0.6f * rnd.Unit()) * std::exp(-start / 0.25f);
        // Keeps the ring below half the sample rate: at 8000 the limit is 3200 Hz, while at 48000
        // it never bites.
        float ring = std::min(nyquist * 0.8f, 3000.0f + 5000.0f * rnd.Unit());
        float decay = 0.004f + 0.03f * rnd.Unit();
        // Six decay times bring the envelope down to about 0.25%; the other bound keeps the write
        // inside the buffer.
        size_t len = std::min(n - i0, static_cast<size_t>(decay * 6.0f * static_cast<float>(sampleRate)));
        for (size_t k = 0; k < len; ++k) {
            float t = static_cast<float>(k) / static_cast<float>(sampleRate);
            float env = std::exp(-t / decay);
            s[i0 + k] += amp * env * (0.6f * std::sin(TwoPi * ring * t) + 0.4f * rnd.Next());
        }
    }
    synth::HighPass(s, 1500.0f, sampleRate, false);
    synth::FadeEdges(s, 0.001f, std::min(0.05f, seconds * 0.2f), sampleRate);
    synth::Normalize(s, 0.8f);
    return Finish(std::move(s), sampleRate, "GlassBreak");
}

std::shared_ptr<engine::AudioClip> MakeUiClick(int sampleRate, float seconds, uint32_t seed) {
    if (!Valid(sampleRate, seconds, "MakeUiClick")) return nullptr;
    const size_t n = FrameCount(sampleRate, seconds);
    synth::Noise rnd(seed);
    // The cap matters only below a rate of 6250; at 4000 the tone drops to 1600 Hz.
    const float hz = std::min(2500.0f, sampleRate * 0.4f);
    std::vector<float> s(n);
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(sampleRate);
        s[i] = std::exp(-t / 0.006f) * (0.8f * std::sin(TwoPi * hz * t) + 0.2f * rnd.Next());
    }
    synth::FadeEdges(s, 0.0005f, std::min(0.005f, seconds * 0.2f), sampleRate);
    synth::Normalize(s, 0.7f);
    return Finish(std::move(s), sampleRate, "UiClick");
}

// Keep in step with the comparisons in MakeCarSound: a name listed only here would be registered
// but yield null.
const std::vector<std::string>& CarSoundNames() {
    static const std::vector<std::string> names = {"EngineLoop", "TyreRoll", "TyreSkid", "Impact", "GlassBreak", "UiClick"};
    return names;
}

// Matching is exact and case-sensitive. An unknown name returns null without a log line, whereas a
// bad sample rate is logged by the maker.
std::shared_ptr<engine::AudioClip> MakeCarSound(std::string_view name, int sampleRate) {
    if (name == "EngineLoop") return MakeEngineLoop(sampleRate);
    if (name == "TyreRoll") return MakeTyreRollLoop(sampleRate);
    if (name == "TyreSkid") return MakeTyreSkidLoop(sampleRate);
    if (name == "Impact") return MakeImpact(sampleRate);
    if (name == "GlassBreak") return MakeGlassBreak(sampleRate);
    if (name == "UiClick") return MakeUiClick(sampleRate);
    return nullptr;
}

}  // namespace content
