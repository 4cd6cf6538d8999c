/*
 * Makes the named effect sounds from a table that gives each name a loop flag, a peak level and a
 * generator. A request looks up the name, seeds a noise source from it, runs the generator and
 * passes the raw samples to a last step that fades one-shots, sets the level and builds the clip.
 * Generators layer rings, ticks and filtered noise in one buffer, and those for loops round their
 * modulation rates to whole cycles. Some entries borrow a car sound maker with its own fixed seed
 * and leave the name's noise source untouched.
 */
#include "content/audio/EffectSounds.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "content/audio/CarSounds.h"
#include "content/audio/Synth.h"

namespace content {
namespace {

constexpr float Pi = 3.14159265358979f;
constexpr float TwoPi = 2 * Pi;

using Samples = std::vector<float>;

// At least one frame, so LoopHz can divide by the count; the product is truncated, not rounded.
// The rate must already be positive.
size_t Frames(int rate, float seconds) { return static_cast<size_t>(std::max(1.0f, seconds * static_cast<float>(rate))); }
// Seconds at frame i; given a frame count, it is the length of the buffer.
float T(size_t i, int rate) { return static_cast<float>(i) / static_cast<float>(rate); }
// Whole cycles of hz over n frames, so a loop joins in phase.
float LoopHz(float hz, size_t n, int rate) {
    // 23 Hz over 1.5 s would be 34.5 cycles, so it becomes 35 and the returned rate is 23.33 Hz.
    // At least one cycle is kept, which raises very low rates in short loops.
    float cycles = std::max(1.0f, std::round(hz * static_cast<float>(n) / static_cast<float>(rate)));
    return cycles * static_cast<float>(rate) / static_cast<float>(n);
}

std::shared_ptr<engine::AudioClip> Clip(Samples s, int rate, std::string_view name, float peak, bool loop) {
    // A fade on a loop would leave a dip at every join. For one-shots the fade-out is at most a
    // fifth of the length, and it comes before normalising so the final peak is the requested one.
    if (!loop) synth::FadeEdges(s, 0.001f, std::min(0.03f, T(s.size(), rate) * 0.2f), rate);
    synth::Normalize(s, peak);
    return engine::AudioClip::FromSamples(std::move(s), 1, rate, std::string(name));
}

// A decaying sine (a struck resonance) added at `start` seconds.
void Ring(Samples& s, int rate, float start, float hz, float amp, float decay) {
    // A start past the end adds nothing, since the loop condition fails at once.
    size_t i0 = static_cast<size_t>(start * static_cast<float>(rate));
    // k is the decay per sample: multiplied in every frame, it brings the envelope to 1/e after
    // `decay` seconds.
    float w = TwoPi * hz / static_cast<float>(rate), k = std::exp(-1.0f / (decay * static_cast<float>(rate)));
    float env = amp;
    // Adds to what is there, so rings can overlap. The sine begins at zero, avoiding a jump, and
    // the work stops once the envelope is inaudibly small or the buffer ends.
    for (size_t i = i0; i < s.size() && env > 1e-4f; ++i, env *= k) s[i] += env * std::sin(w * static_cast<float>(i - i0));
}

// A short noise tick (gravel, debris, paper) at `start` seconds.
void Tick(Samples& s, int rate, synth::Noise& rnd, float start, float amp, float decay) {
    size_t i0 = static_cast<size_t>(start * static_cast<float>(rate));
    float k = std::exp(-1.0f / (decay * static_cast<float>(rate)));
    float env = amp;
    // Draws one random value per sample written, so a tick's amplitude, decay and sample rate
    // decide how far the noise source advances for whatever comes next.
    for (size_t i = i0; i < s.size() && env > 1e-4f; ++i, env *= k) s[i] += env * rnd.Next();
}

// --- Tyres -----------------------------------------------------------------------------------

Samples SandRoll(int rate, size_t n, synth::Noise& rnd) {
    Samples hush = synth::WhiteNoise(n, rnd);
    synth::BandPass(hush, 2600, 0.6f, rate, true);
    Samples low = synth::WhiteNoise(n, rnd);
    synth::LowPass(low, 180, rate, true);
    float gust = LoopHz(3, n, rate);
    // The gust moves only the hiss, between 0.4 and 1.0 of its level; the low rumble stays steady
    // and is raised fivefold to offset its narrow filter.
    for (size_t i = 0; i < n; ++i)
        hush[i] = hush[i] * (0.7f + 0.3f * std::sin(TwoPi * gust * T(i, rate))) + 5 * low[i];
    return hush;
}

Samples SandSkid(int rate, size_t n, synth::Noise& rnd) {
    Samples s = synth::WhiteNoise(n, rnd);
    synth::BandPass(s, 900, 0.5f, rate, true);
    Samples spray = synth::WhiteNoise(n, rnd);
    synth::HighPass(spray, 3000, rate, true);
    float wob = LoopHz(9, n, rate);
    // The body swings between half and full level nine times a second while the spray stays
    // constant.
    for (size_t i = 0; i < n; ++i) s[i] = s[i] * (0.75f + 0.25f * std::sin(TwoPi * wob * T(i, rate))) + 0.4f * spray[i];
    return s;
}

Samples GravelRoll(int rate, size_t n, synth::Noise& rnd, float density) {
    Samples s = synth::WhiteNoise(n, rnd);
    synth::LowPass(s, 300, rate, true);
    for (float& v : s) v *= 3;
    const float len = T(n, rate);
    // Density is in ticks per second: in a one-second loop, 60 gives scattered stones for rolling
    // and 600 a near-continuous spray for skidding.
    const int ticks = static_cast<int>(density * len);
    // Starting within the first 98% leaves 20 ms in a one-second loop. A tick of amplitude 0.7
    // falls under the cutoff in about 18 ms, so it dies out before the join instead of being cut
    // there.
    for (int k = 0; k < ticks; ++k) Tick(s, rate, rnd, rnd.Unit() * len * 0.98f, 0.2f + 0.5f * rnd.Unit(), 0.002f);
    return s;
}

// --- Knocks, bangs, scrapes ----------------------------------------------------------------

Samples Knock(int rate, float strength, synth::Noise& rnd) {
    Samples s(Frames(rate, 0.3f), 0.0f);
    // More strength means a higher and longer thump: 76 Hz with a 0.058 s decay at 0.2, 100 Hz
    // with 0.09 s at 1.0.
    Ring(s, rate, 0, 70 + 30 * strength, 1.0f, 0.05f + 0.04f * strength);
    Ring(s, rate, 0, 190, 0.35f * strength, 0.03f);
    Tick(s, rate, rnd, 0, 0.3f + 0.4f * strength, 0.004f);
    // Harder knocks are also brighter, as the cutoff rises from 1800 Hz at strength 0.2 to 3000 Hz
    // at 1.0.
    synth::LowPass(s, 1500 + 1500 * strength, rate, false);
    return s;
}

// A body hit: crunch noise, a thump, metal panel rings and (when hard) debris settling.
Samples Bang(int rate, float strength, synth::Noise& rnd) {
    // From 0.485 s at strength 0.15 to 1.25 s at 1.0, to hold the longer rings and the debris.
    const float len = 0.35f + 0.9f * strength;
    Samples s(Frames(rate, len), 0.0f);
    Samples crunch = synth::WhiteNoise(s.size(), rnd);
    synth::LowPass(crunch, 1500 + 3500 * strength, rate, false);
    for (size_t i = 0; i < s.size(); ++i) s[i] = 2.2f * crunch[i] * std::exp(-T(i, rate) / (0.03f + 0.08f * strength));
    // Unlike Knock, the thump gets deeper with strength: about 76 Hz at 0.15 and 55 Hz at 1.0.
    Ring(s, rate, 0, 55 + 25 * (1 - strength), 1.2f, 0.1f + 0.1f * strength);
    // These are not multiples of one base, so they sound like sheet metal rather than a note; each
    // is detuned and delayed a little below.
    const float metal[] = {310, 517, 781, 1130, 1690, 2410};
    for (float hz : metal) Ring(s, rate, 0.002f * rnd.Unit(), hz * (0.95f + 0.1f * rnd.Unit()), 0.12f + 0.1f * strength, 0.05f + 0.25f * strength * rnd.Unit());
    // Squaring keeps debris for hard hits: strength 0.15 gives 0 ticks, 0.5 gives 7 and 1.0 gives
    // 30.
    const int debris = static_cast<int>(30 * strength * strength);
    for (int k = 0; k < debris; ++k) {
        // The power of 1.6 crowds the ticks towards the start, and the 0.05 s margins keep them
        // off the impact and the end.
        float at = 0.05f + (len - 0.1f) * std::pow(rnd.Unit(), 1.6f);
        Tick(s, rate, rnd, at, 0.25f * (1 - at / len), 0.003f);
    }
    return s;
}

Samples WoodBang(int rate, synth::Noise& rnd) {
    Samples s(Frames(rate, 0.5f), 0.0f);
    // Decays of 0.04 to 0.08 s are much shorter than the barrel's, which makes the hit dull
    // instead of ringing.
    for (float hz : {180.0f, 410.0f, 730.0f, 1250.0f}) Ring(s, rate, 0, hz * (0.97f + 0.06f * rnd.Unit()), 0.5f, 0.04f + 0.04f * rnd.Unit());
    Tick(s, rate, rnd, 0, 1.2f, 0.006f);
    for (int k = 0; k < 10; ++k) Tick(s, rate, rnd, 0.01f + 0.2f * rnd.Unit(), 0.3f, 0.002f);  // splinters
    return s;
}

Samples BarrelBang(int rate, synth::Noise& rnd) {
    Samples s(Frames(rate, 0.8f), 0.0f);
    const float base = 95;
    // Dividing by m makes higher modes both quieter and shorter: at 2.65 the ring is 252 Hz with
    // amplitude 0.23 and a decay of 0.094 s.
    for (float m : {1.0f, 1.59f, 2.14f, 2.3f, 2.65f}) Ring(s, rate, 0, base * m, 0.6f / m, 0.25f / m);
    Tick(s, rate, rnd, 0, 0.8f, 0.008f);
    return s;
}

Samples Scrape(int rate, size_t n, synth::Noise& rnd, bool metal) {
    Samples s = synth::WhiteNoise(n, rnd);
    synth::BandPass(s, metal ? 2200.0f : 700.0f, metal ? 1.5f : 0.7f, rate, true);
    float grit = LoopHz(metal ? 23.0f : 11.0f, n, rate), slow = LoopHz(2, n, rate);
    for (size_t i = 0; i < n; ++i) {
        float t = T(i, rate);
        // The absolute value gives two rough strokes per grit cycle, between 0.6 and 1.0; the
        // inner sine speeds them up and slows them down so they don't sound mechanical.
        float rough = 0.6f + 0.4f * std::fabs(std::sin(TwoPi * grit * t + 2 * std::sin(TwoPi * slow * t)));
        s[i] *= rough;
        if (metal) {
            // Inharmonic screech partials that waver like metal dragging on concrete.
            float w = 3 * std::sin(TwoPi * slow * t);
            // The partials take +w and -w, so one rises while the other falls. Their rates go
            // through LoopHz as well, or they would click at the join.
            s[i] += 0.05f * std::sin(TwoPi * LoopHz(3150, n, rate) * t + w) + 0.035f * std::sin(TwoPi * LoopHz(4730, n, rate) * t - w);
        }
    }
    return s;
}

// --- Engine extras --------------------------------------------------------------------------

Samples EngineStart(int rate, synth::Noise& rnd) {
    const float crank = 0.55f, len = 1.3f;
    Samples s(Frames(rate, len), 0.0f);
    double ph = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = T(i, rate);
        // Leaves the rest of the buffer silent for the firings added below.
        if (t >= crank) break;
        // The starter motor: a buzzing whine that chugs with each compression stroke.
        float chug = 0.55f + 0.45f * std::sin(TwoPi * 11 * t);
        // Summed because the pitch climbs, from 260 Hz to 293 Hz by the end of cranking.
        ph += TwoPi * (260 + 60 * t) / rate;
        s[i] += 0.35f * chug * (std::sin(static_cast<float>(ph)) + 0.4f * std::sin(2 * static_cast<float>(ph)));
    }
    // It catches: firings getting quicker, then settling at idle.
    float t = crank;
    for (int k = 0; t < len - 0.05f; ++k) {
        // Gaps shrink from 90 ms by 8 ms a firing and reach the 25 ms floor at the tenth, a steady
        // 40 per second. The floor also keeps t advancing, so the loop ends.
        float gap = std::max(0.025f, 0.09f - 0.008f * static_cast<float>(k));
        Ring(s, rate, t, 90 + 10 * rnd.Unit(), 0.9f, 0.03f);
        Tick(s, rate, rnd, t, 0.4f, 0.004f);
        t += gap;
    }
    synth::LowPass(s, 2500, rate, false);
    return s;
}

Samples EngineStop(int rate, synth::Noise& rnd) {
    const float len = 0.9f;
    Samples s(Frames(rate, len), 0.0f);
    float t = 0, gap = 0.03f;
    for (int k = 0; t < len - 0.1f; ++k) {
        float a = 1 - t / len;
        Ring(s, rate, t, 85 + 10 * rnd.Unit(), 0.9f * a, 0.035f);
        Tick(s, rate, rnd, t, 0.25f * a, 0.003f);
        // The waits grow by 18% each time, 30 ms, then 35.4, then 41.8, while the amplitude falls
        // in step with elapsed time.
        t += gap;
        gap *= 1.18f;  // running down
    }
    synth::LowPass(s, 1800, rate, false);
    return s;
}

Samples TurboWhine(int rate, size_t n, synth::Noise& rnd) {
    Samples air = synth::WhiteNoise(n, rnd);
    synth::BandPass(air, 3000, 8, rate, true);
    float f = LoopHz(2400, n, rate), wob = LoopHz(4, n, rate);
    for (size_t i = 0; i < n; ++i) {
        float t = T(i, rate);
        // The wobble enters as phase, 0.6 radians at 4 Hz, so the pitch strays only 2.4 Hz either
        // way.
        float ph = TwoPi * f * t + 0.6f * std::sin(TwoPi * wob * t);
        // The air buffer is also the output: its old value is read on the right before being
        // replaced.
        air[i] = 0.5f * std::sin(ph) + 0.15f * std::sin(2 * ph) + 0.6f * air[i];
    }
    return air;
}

Samples BlowOff(int rate, synth::Noise& rnd) {
    Samples s(Frames(rate, 0.7f));
    Samples noise = synth::WhiteNoise(s.size(), rnd);
    // A band-pass swept down by hand: the valve closing.
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = T(i, rate);
        float hz = 4500 * std::exp(-t * 2.2f) + 900;
        // The coefficients are worked out anew for each sample because the centre moves, from 5400
        // Hz at the start to about 1865 Hz at 0.7 s.
        float w = TwoPi * hz / static_cast<float>(rate), alpha = std::sin(w) / 4;
        float a0 = 1 + alpha, b0 = alpha / a0, b2 = -alpha / a0, a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
        float y = b0 * noise[i] + b2 * x2 - a1 * y1 - a2 * y2;
        // The older values must be shifted first; storing the new sample before x2 or y2 is
        // updated would lose one step of filter history.
        x2 = x1, x1 = noise[i], y2 = y1, y1 = y;
        // A 10 ms rise hides the filter's start, then the burst decays with a time of 0.18 s.
        float env = std::min(1.0f, t / 0.01f) * std::exp(-t / 0.18f);
        s[i] = y * env;
    }
    return s;
}

Samples BoostLoop(int rate, size_t n, synth::Noise& rnd) {
    Samples roar = synth::WhiteNoise(n, rnd);
    synth::LowPass(roar, 350, rate, true);
    Samples hiss = synth::WhiteNoise(n, rnd);
    synth::BandPass(hiss, 1400, 0.7f, rate, true);
    float flutter = LoopHz(17, n, rate);
    // The flutter scales roar and hiss together, between 0.7 and 1.0.
    for (size_t i = 0; i < n; ++i)
        roar[i] = (5 * roar[i] + 0.8f * hiss[i]) * (0.85f + 0.15f * std::sin(TwoPi * flutter * T(i, rate)));
    return roar;
}

Samples Backfire(int rate, synth::Noise& rnd, int variant) {
    Samples s(Frames(rate, 0.45f), 0.0f);
    const float v = static_cast<float>(variant);
    Tick(s, rate, rnd, 0, 1.5f, 0.004f + 0.002f * v);
    // The variant sets the pitch and length of the boom: 55, 67 and 79 Hz with decays of 0.07,
    // 0.09 and 0.11 s.
    Ring(s, rate, 0, 55 + 12 * v, 1.4f, 0.07f + 0.02f * v);
    Ring(s, rate, 0.002f, 140 + 30 * v, 0.5f, 0.03f);
    if (variant == 2) {  // a double pop
        Tick(s, rate, rnd, 0.09f, 1.0f, 0.004f);
        Ring(s, rate, 0.09f, 60, 0.9f, 0.06f);
    }
    synth::LowPass(s, 3500, rate, false);
    return s;
}

Samples Wind(int rate, size_t n, synth::Noise& rnd) {
    Samples s = synth::WhiteNoise(n, rnd);
    synth::LowPass(s, 600, rate, true);
    synth::LowPass(s, 900, rate, true);
    Samples whistle = synth::WhiteNoise(n, rnd);
    synth::BandPass(whistle, 1300, 6, rate, true);
    // In the two-second loop these make one and three whole swings, so the gusts close although
    // the second starts a radian in.
    float g1 = LoopHz(0.5f, n, rate), g2 = LoopHz(1.5f, n, rate);
    for (size_t i = 0; i < n; ++i) {
        float t = T(i, rate);
        float gust = 0.7f + 0.2f * std::sin(TwoPi * g1 * t) + 0.1f * std::sin(TwoPi * g2 * t + 1);
        s[i] = (6 * s[i] + 0.3f * whistle[i]) * gust;
    }
    return s;
}

// --- Pickups, UI, rewards -------------------------------------------------------------------

void Bell(Samples& s, int rate, float start, float hz, float amp, float decay) {
    // The upper partials are not whole multiples of the base and fade sooner, which gives a bright
    // strike followed by a purer tone.
    Ring(s, rate, start, hz, amp, decay);
    Ring(s, rate, start, hz * 2.76f, amp * 0.35f, decay * 0.5f);
    Ring(s, rate, start, hz * 5.4f, amp * 0.12f, decay * 0.3f);
}

Samples Pickup(int rate) {
    Samples s(Frames(rate, 0.45f), 0.0f);
    Bell(s, rate, 0, 987.8f, 0.8f, 0.12f);
    // Starts while the first note is still ringing, so the two overlap as a rising pair.
    Bell(s, rate, 0.07f, 1318.5f, 1.0f, 0.2f);
    return s;
}

Samples Confetti(int rate, synth::Noise& rnd) {
    Samples s(Frames(rate, 1.4f), 0.0f);
    Tick(s, rate, rnd, 0, 1.5f, 0.01f);  // the popper
    Ring(s, rate, 0, 120, 0.8f, 0.04f);
    for (int k = 0; k < 160; ++k) {
        // Starts run from 0.03 to 1.33 s, crowded towards the early part; the amplitude below
        // shrinks to almost nothing by 1.4 s.
        float at = 0.03f + 1.3f * std::pow(rnd.Unit(), 1.3f);
        Tick(s, rate, rnd, at, 0.2f * (1.4f - at), 0.0015f);  // paper fluttering down
    }
    synth::HighPass(s, 400, rate, false);
    return s;
}

Samples RewardJingle(int rate) {
    Samples s(Frames(rate, 1.6f), 0.0f);
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    // Strikes come at 0, 0.11, 0.22 and 0.33 s; the last rings longest, and a softer, higher bell
    // joins it at 0.44 s.
    for (int k = 0; k < 4; ++k) Bell(s, rate, 0.11f * static_cast<float>(k), notes[k], 0.7f, k == 3 ? 0.6f : 0.25f);
    Bell(s, rate, 0.44f, 1318.5f, 0.35f, 0.6f);
    return s;
}

// Make returns raw samples at any level; Peak and Loop are applied afterwards by Clip. Set Loop
// only for a generator whose ends meet, because it turns off the edge fades.
struct Entry {
    bool Loop;
    float Peak;
    std::function<Samples(int rate, synth::Noise& rnd)> Make;
};

// Built once on first use. The transparent comparison lets callers search with a string_view
// without creating a string.
const std::map<std::string, Entry, std::less<>>& Table() {
    // Fixes the length of a loop generator and turns it into the two-argument form that Entry
    // stores, computing the frame count from the rate at call time.
    auto loop = [](float seconds, auto f) {
        return [seconds, f](int rate, synth::Noise& rnd) { return f(rate, Frames(rate, seconds), rnd); };
    };
    // Wraps a car sound maker; its noise comes from the seed given here. A null clip becomes an
    // empty buffer, which MakeEffectSound turns back into null.
    auto from = [](std::shared_ptr<engine::AudioClip> (*maker)(int, float, uint32_t), float seconds, uint32_t seed) {
        return [maker, seconds, seed](int rate, synth::Noise&) {
            auto c = maker(rate, seconds, seed);
            return c ? c->Samples() : Samples{};
        };
    };
    static const std::map<std::string, Entry, std::less<>> table = {
        {"TyreRollAsphalt", {true, 0.6f, from(&MakeTyreRollLoop, 1.0f, 2)}},
        {"TyreSkidAsphalt", {true, 0.6f, from(&MakeTyreSkidLoop, 1.0f, 3)}},
        {"TyreRollSand", {true, 0.55f, loop(1.0f, SandRoll)}},
        {"TyreSkidSand", {true, 0.6f, loop(1.0f, SandSkid)}},
        {"TyreRollGravel", {true, 0.6f, loop(1.0f, [](int r, size_t n, synth::Noise& g) { return GravelRoll(r, n, g, 60); })}},
        {"TyreSkidGravel", {true, 0.65f, loop(1.0f, [](int r, size_t n, synth::Noise& g) { return GravelRoll(r, n, g, 600); })}},
        {"KnockLow", {false, 0.5f, [](int r, synth::Noise& g) { return Knock(r, 0.2f, g); }}},
        {"KnockMedium", {false, 0.7f, [](int r, synth::Noise& g) { return Knock(r, 0.55f, g); }}},
        {"KnockHigh", {false, 0.9f, [](int r, synth::Noise& g) { return Knock(r, 1.0f, g); }}},
        {"BangLight", {false, 0.6f, [](int r, synth::Noise& g) { return Bang(r, 0.15f, g); }}},
        {"BangMedium", {false, 0.8f, [](int r, synth::Noise& g) { return Bang(r, 0.5f, g); }}},
        {"BangHard", {false, 0.95f, [](int r, synth::Noise& g) { return Bang(r, 1.0f, g); }}},
        {"BangWood", {false, 0.8f, [](int r, synth::Noise& g) { return WoodBang(r, g); }}},
        {"BangBarrel", {false, 0.8f, [](int r, synth::Noise& g) { return BarrelBang(r, g); }}},
        {"ScrapeMetal", {true, 0.6f, loop(1.5f, [](int r, size_t n, synth::Noise& g) { return Scrape(r, n, g, true); })}},
        {"ScrapeSoft", {true, 0.55f, loop(1.5f, [](int r, size_t n, synth::Noise& g) { return Scrape(r, n, g, false); })}},
        {"GlassShardsEasy", {false, 0.5f, from(&MakeGlassBreak, 0.35f, 11)}},
        {"GlassShardsMedium", {false, 0.7f, from(&MakeGlassBreak, 0.7f, 12)}},
        {"GlassShardsHard", {false, 0.9f, from(&MakeGlassBreak, 1.2f, 13)}},
        {"EngineStart", {false, 0.8f, EngineStart}},
        {"EngineStop", {false, 0.7f, EngineStop}},
        {"TurboWhine", {true, 0.5f, loop(1.0f, TurboWhine)}},
        {"TurboBlowOff", {false, 0.7f, BlowOff}},
        {"BoostLoop", {true, 0.7f, loop(1.0f, BoostLoop)}},
        {"Backfire1", {false, 0.9f, [](int r, synth::Noise& g) { return Backfire(r, g, 0); }}},
        {"Backfire2", {false, 0.9f, [](int r, synth::Noise& g) { return Backfire(r, g, 1); }}},
        {"Backfire3", {false, 0.9f, [](int r, synth::Noise& g) { return Backfire(r, g, 2); }}},
        {"Wind", {true, 0.6f, loop(2.0f, Wind)}},
        {"Pickup", {false, 0.7f, [](int r, synth::Noise&) { return Pickup(r); }}},
        {"Confetti", {false, 0.7f, Confetti}},
        {"RewardJingle", {false, 0.7f, [](int r, synth::Noise&) { return RewardJingle(r); }}},
    };
    return table;
}

}  // namespace

// Taken from the table, so a new entry is listed without further edits; the order is the map's,
// sorted by name.
const std::vector<std::string>& EffectSoundNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (auto& [name, e] : Table()) out.push_back(name);
        return out;
    }();
    return names;
}

// An unknown name counts as not looping.
bool IsLoopingEffect(std::string_view name) {
    auto it = Table().find(name);
    return it != Table().end() && it->second.Loop;
}

std::shared_ptr<engine::AudioClip> MakeEffectSound(std::string_view name, int sampleRate) {
    auto it = Table().find(name);
    // The rate is checked before the generator runs, since the helpers divide by it.
    if (it == Table().end() || sampleRate <= 0) return nullptr;
    // Seeded by the name, so each effect is its own and the same on every run.
    uint32_t seed = 2166136261u;
    // Hashes the name byte by byte. The cast gives the same seed whether char is signed or not,
    // and the unsigned product wraps by definition. Renaming an effect therefore changes its
    // noise.
    for (char c : name) seed = (seed ^ static_cast<uint8_t>(c)) * 16777619u;
    synth::Noise rnd(seed);
    Samples s = it->second.Make(sampleRate, rnd);
    if (s.empty()) return nullptr;
    return Clip(std::move(s), sampleRate, name, it->second.Peak, it->second.Loop);
}

}  // namespace content
