#include "content/audio/EngineVoice.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/audio/Synth.h"
#include "engine/core/Log.h"

namespace content {
namespace {

constexpr float Pi = 3.14159265358979f;
constexpr float TwoPi = 2 * Pi;

struct Level {
    float Bright, Rumble, Rasp, LowPassHz;
};
// Low is the engine off-load near idle, High is flat out with the intake roaring.
constexpr Level Levels[3] = {{0.6f, 1.3f, 0.4f, 1100}, {1.0f, 1.0f, 1.0f, 3000}, {1.45f, 0.7f, 1.7f, 7000}};

// Adds a decaying resonance starting at frame `at`, wrapping round the loop.
void AddRing(std::vector<float>& s, size_t at, float amp, float hz, float decay, int rate) {
    const size_t n = s.size();
    const size_t len = std::min(n, static_cast<size_t>(decay * 5 * static_cast<float>(rate)));
    const float w = TwoPi * hz / static_cast<float>(rate);
    const float k = std::exp(-1.0f / (decay * static_cast<float>(rate)));
    float env = amp;
    for (size_t i = 0; i < len; ++i) {
        s[(at + i) % n] += env * std::sin(w * static_cast<float>(i));
        env *= k;
    }
}

}  // namespace

std::shared_ptr<engine::AudioClip> MakeEngineVoiceLoop(const EngineCharacter& ch, int level, int sampleRate,
                                                       float seconds) {
    if (sampleRate <= 0 || !(seconds > 0) || level < 0 || level > 2 || ch.Cylinders < 1 || ch.Cylinders > 16 ||
        !(ch.VoiceRpm > 0)) {
        engine::Log::Error("MakeEngineVoiceLoop: needs a positive rate, length and rpm, 1..16 cylinders and level 0..2");
        return nullptr;
    }
    const Level& lv = Levels[level];
    const float bright = std::clamp(ch.Brightness * lv.Bright, 0.0f, 1.5f);
    const float rumble = std::clamp(ch.Rumble * lv.Rumble, 0.0f, 1.0f);
    const float rasp = std::clamp(ch.Rasp * lv.Rasp, 0.0f, 1.5f);
    const float rough = std::clamp(ch.Roughness, 0.0f, 1.0f);

    const float cycleHz = ch.VoiceRpm / 120.0f;  // one engine cycle is two crank turns
    const int cycles = std::max(1, static_cast<int>(std::lround(seconds * cycleHz)));
    const size_t n = static_cast<size_t>(std::lround(cycles / cycleHz * static_cast<float>(sampleRate)));
    const double cycleLen = static_cast<double>(n) / cycles;  // frames, exact so the loop closes
    const int cyl = ch.Cylinders;

    synth::Noise rnd(ch.Seed * 7919u + static_cast<uint32_t>(level));
    // Each cylinder breathes a little differently: a fixed pattern repeated every cycle.
    std::vector<float> pattern(static_cast<size_t>(cyl)), shift(static_cast<size_t>(cyl));
    for (int c = 0; c < cyl; ++c) {
        pattern[static_cast<size_t>(c)] = rnd.Next();
        shift[static_cast<size_t>(c)] = 0.18f * rnd.Next();
    }
    const float f1 = 110 + 260 * bright, f2 = 520 + 1900 * bright;
    std::vector<float> s(n, 0.0f), env(n, 0.0f);
    for (int j = 0; j < cycles; ++j)
        for (int c = 0; c < cyl; ++c) {
            const float slot = (static_cast<float>(c) + rumble * shift[static_cast<size_t>(c)]) / static_cast<float>(cyl);
            // The first cylinder's shift can put its slot before the loop's start: wrap it to the end
            // (a negative float cast to size_t is undefined).
            double pos = std::fmod((j + slot) * static_cast<double>(cycleLen), static_cast<double>(n));
            if (pos < 0) pos += static_cast<double>(n);
            const size_t at = static_cast<size_t>(pos) % n;
            const float amp =
                (1 + 0.8f * rumble * pattern[static_cast<size_t>(c)]) * (1 + 0.5f * rough * rnd.Next());
            AddRing(s, at, amp, f1, 0.010f, sampleRate);
            AddRing(s, at, 0.45f * amp * (0.4f + bright), f2, 0.0025f, sampleRate);
            // A smooth pressure pulse carries the firing frequency itself.
            const size_t width = std::max<size_t>(2, static_cast<size_t>(0.4 * cycleLen / cyl));
            for (size_t i = 0; i < width; ++i) {
                const float x = static_cast<float>(i) / static_cast<float>(width);
                const float p = 0.5f - 0.5f * std::cos(TwoPi * x);
                s[(at + i) % n] += 0.7f * amp * p;
                env[(at + i) % n] += amp * p;
            }
        }
    // Intake hiss and valve chatter, puffing with the firings.
    std::vector<float> hiss = synth::WhiteNoise(n, rnd);
    synth::BandPass(hiss, 1800 + 2200 * bright, 0.9f, sampleRate, true);
    for (size_t i = 0; i < n; ++i) s[i] += rasp * 0.6f * hiss[i] * (0.3f + env[i]);
    synth::HighPass(s, 25, sampleRate, true);  // no DC from the pulses
    synth::LowPass(s, lv.LowPassHz, sampleRate, true);
    synth::Normalize(s, 0.8f);
    static const char* names[3] = {"EngineLow", "EngineMedium", "EngineHigh"};
    return engine::AudioClip::FromSamples(std::move(s), 1, sampleRate, names[level]);
}

std::array<std::shared_ptr<engine::AudioClip>, 3> EngineVoiceLoops(const EngineCharacter& character, int sampleRate) {
    struct Entry {
        EngineCharacter Character;
        int Rate;
        std::array<std::shared_ptr<engine::AudioClip>, 3> Clips;
    };
    static std::vector<Entry> cache;
    for (auto& e : cache)
        if (e.Character == character && e.Rate == sampleRate) return e.Clips;
    Entry e{character, sampleRate, {}};
    for (int level = 0; level < 3; ++level) e.Clips[static_cast<size_t>(level)] = MakeEngineVoiceLoop(character, level, sampleRate);
    cache.push_back(e);
    return e.Clips;
}

}  // namespace content
