/*
 * Turns note lists into one mono buffer. Render has Voice write each note into a scratch buffer,
 * adds it to a dry mix and, scaled by the track's send, to a reverb bus, then Reverb makes that
 * bus wet and the sum is levelled and softly limited. Oscillators and filters are created per
 * note, so notes share no state but the noise generator. Its fixed seed makes renders repeatable,
 * while adding or moving a noisy note changes the noise of those rendered after it.
 */
#include "content/audio/MusicSequencer.h"

#include <algorithm>
#include <cmath>

#include "content/audio/Synth.h"

namespace content::music {
namespace {

constexpr float Pi = 3.14159265358979f;
constexpr float TwoPi = 2 * Pi;

// Equal temperament: 12 steps double the frequency, so 69 gives 440 Hz and 57 gives 220 Hz.
float Hz(int pitch) { return 440.0f * std::pow(2.0f, static_cast<float>(pitch - 69) / 12.0f); }

// Band-limited step correction for the saw and pulse oscillators (less aliasing at 22 kHz).
float PolyBlep(float t, float dt) {
    // `t` is the phase in 0..1 and `dt` its step per sample. Just after the wrap the correction
    // climbs from -1 to 0, and in the last step before it from 0 to 1; elsewhere it is 0.
    // Subtracted from a saw, it pulls both sides of the jump to 0.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

struct Saw {
    float Phase = 0;
    float Next(float hz, int rate) {
        float dt = hz / static_cast<float>(rate);
        float v = 2 * Phase - 1 - PolyBlep(Phase, dt);
        Phase += dt;
        // One subtraction is enough while `hz` stays below the sample rate, as the step is then
        // less than 1.
        if (Phase >= 1) Phase -= 1;
        return v;
    }
};

struct Pulse {
    float Phase = 0;
    float Next(float hz, float width, int rate) {
        float dt = hz / static_cast<float>(rate);
        float v = Phase < width ? 1.0f : -1.0f;
        v += PolyBlep(Phase, dt);
        // Phase measured from the falling edge, wrapped into 0..1 as PolyBlep needs: with width
        // 0.3, phase 0.35 gives 0.05 and phase 0.1 gives 0.8. The rising edge at phase 0 adds its
        // correction, this one subtracts it.
        float t2 = Phase - width + (Phase < width ? 1.0f : 0.0f);
        v -= PolyBlep(t2, dt);
        Phase += dt;
        if (Phase >= 1) Phase -= 1;
        return v;
    }
};

// State-variable low-pass (topology-preserving), stable under fast cutoff changes.
struct LowPass {
    float Ic1 = 0, Ic2 = 0;
    float Run(float x, float hz, float q, int rate) {
        // The tangent below grows without bound towards half the sample rate, so the cutoff stops
        // short of it: 9922.5 Hz at 22050.
        hz = std::min(hz, 0.45f * static_cast<float>(rate));
        float g = std::tan(Pi * hz / static_cast<float>(rate)), k = 1 / q;
        float a1 = 1 / (1 + g * (g + k)), a2 = g * a1, a3 = g * a2;
        float v3 = x - Ic2, v1 = a1 * Ic1 + a2 * v3, v2 = Ic2 + a2 * Ic1 + a3 * v3;
        // Both integrator states advance only after the outputs are computed from the old ones.
        // `k` is the damping, so a higher `q` resonates more.
        Ic1 = 2 * v1 - Ic1;
        Ic2 = 2 * v2 - Ic2;
        return v2;
    }
};

// Attack, decay to sustain while held, then release.
float Adsr(float t, float held, float a, float d, float s, float r) {
    float v;
    if (t < a) v = t / a;
    else if (t < a + d) v = 1 - (1 - s) * (t - a) / d;
    else v = s;
    if (t > held) {
        // The release starts from the level reached at `held`, not from the sustain. A pad (0.6 s
        // attack) let go after 0.1 s fades from 0.17; without this it would jump up to 0.8 first.
        float level = held < a ? held / a : (held < a + d ? 1 - (1 - s) * (held - a) / d : s);
        v = level * std::max(0.0f, 1 - (t - held) / r);
    }
    return v;
}

// How long a note sounds past its key release.
float Tail(Instrument i) {
    // For voices using Adsr the tail must be at least their release time, or the note is cut
    // before it reaches zero: the pad releases over 1.1 s and gets 1.2 s. Lengthen both together.
    switch (i) {
        case Instrument::Kick: return 0.4f;
        case Instrument::Snare: case Instrument::Clap: return 0.3f;
        case Instrument::HatClosed: return 0.06f;
        case Instrument::HatOpen: return 0.35f;
        case Instrument::Crash: return 1.8f;
        case Instrument::Pad: return 1.2f;
        case Instrument::Bell: return 1.5f;
        case Instrument::EPiano: return 0.8f;
        case Instrument::Pluck: return 0.6f;
        default: return 0.12f;
    }
}

// Renders one note into `out` (already sized to the note's whole sound).
void Voice(Instrument inst, const Note& n, int rate, synth::Noise& rnd, std::vector<float>& out) {
    const float f = Hz(n.Pitch), held = static_cast<float>(n.Length), vel = n.Velocity;
    const size_t len = out.size();
    auto t = [rate](size_t i) { return static_cast<float>(i) / static_cast<float>(rate); };
    switch (inst) {
        case Instrument::Kick: {
            float ph = 0;
            for (size_t i = 0; i < len; ++i) {
                float tt = t(i);
                // The pitch drops from 158 Hz towards 48 Hz, so phase is summed step by step;
                // multiplying a changing frequency by time would bend the sweep.
                ph += TwoPi * (48 + 110 * std::exp(-tt * 28)) / static_cast<float>(rate);
                out[i] = vel * (std::sin(ph) * std::exp(-tt * 9) + 0.3f * rnd.Next() * std::exp(-tt * 300));
            }
            break;
        }
        case Instrument::Snare: case Instrument::Clap: {
            LowPass lp;
            bool clap = inst == Instrument::Clap;
            for (size_t i = 0; i < len; ++i) {
                float tt = t(i);
                float noise = rnd.Next();
                // Noise minus its low-passed copy leaves the highs, which serves as the high-pass
                // here and in the cymbals.
                float hp = noise - lp.Run(noise, 1200, 0.7f, rate);
                float env = std::exp(-tt * (clap ? 22.0f : 16.0f));
                // For 30 ms the gain swings between 1 and 0.2 every 10 ms, heard as separate
                // hands. It is back at 1 when the swing ends, so there is no step.
                if (clap) env *= tt < 0.03f ? (0.6f + 0.4f * std::cos(TwoPi * tt / 0.01f)) : 1.0f;  // the claps
                float tone = clap ? 0 : 0.5f * std::sin(TwoPi * 185 * tt) * std::exp(-tt * 30);
                out[i] = vel * (hp * env + tone);
            }
            break;
        }
        case Instrument::HatClosed: case Instrument::HatOpen: case Instrument::Crash: {
            LowPass lp;
            float decay = inst == Instrument::HatClosed ? 60.0f : (inst == Instrument::HatOpen ? 9.0f : 2.2f);
            for (size_t i = 0; i < len; ++i) {
                float noise = rnd.Next();
                float hp = noise - lp.Run(noise, 6000, 0.7f, rate);
                out[i] = vel * 0.8f * hp * std::exp(-t(i) * decay);
            }
            break;
        }
        case Instrument::Bass: {
            Saw osc;
            LowPass lp;
            for (size_t i = 0; i < len; ++i) {
                float tt = t(i);
                // Velocity opens the filter as well as raising the level: at 1 the cutoff starts
                // at 1580 Hz and falls towards 180 Hz.
                float cutoff = 180 + 1400 * vel * std::exp(-tt * 9);
                float v = 0.7f * osc.Next(f, rate) + 0.5f * std::sin(TwoPi * f * 0.5f * tt);
                out[i] = lp.Run(v, cutoff, 1.4f, rate) * Adsr(tt, held, 0.004f, 0.2f, 0.7f, 0.08f) * vel;
            }
            break;
        }
        case Instrument::FmBass: {
            for (size_t i = 0; i < len; ++i) {
                float tt = t(i);
                // The modulation depth falls from 2.9 to 0.4, so the attack is rich in harmonics
                // and the held part is nearly a sine.
                float index = 2.5f * std::exp(-tt * 12) + 0.4f;
                float v = std::sin(TwoPi * f * tt + index * std::sin(TwoPi * f * tt));
                out[i] = v * Adsr(tt, held, 0.003f, 0.15f, 0.6f, 0.06f) * vel;
            }
            break;
        }
        case Instrument::Pluck: {
            // A plucked string: a noise burst circulating through a damped delay line.
            size_t period = std::max<size_t>(2, static_cast<size_t>(static_cast<float>(rate) / f));
            // The line's length sets the pitch in whole samples (50 for 440 Hz at 22050), so
            // tuning gets coarser for high notes. The minimum of 2 keeps the modulo below valid.
            std::vector<float> line(period);
            for (float& v : line) v = rnd.Next();
            float prev = 0;
            for (size_t i = 0; i < len; ++i) {
                size_t k = i % period;
                float v = line[k];
                // Averaging neighbouring samples removes highs faster than lows on every trip
                // round the line, and the 0.996 makes the whole string die away.
                line[k] = 0.996f * 0.5f * (v + prev);
                prev = v;
                float rel = t(i) > held ? std::max(0.0f, 1 - (t(i) - held) / 0.15f) : 1.0f;
                out[i] = v * vel * rel;
            }
            LowPass lp;
            for (float& v : out) v = lp.Run(v, 3500, 0.7f, rate);
            break;
        }
        case Instrument::Pad: {
            Saw a, b, c;
            // Spread starting phases keep the three saws from jumping together at the note's
            // start.
            b.Phase = 0.33f, c.Phase = 0.66f;
            LowPass lp;
            for (size_t i = 0; i < len; ++i) {
                float tt = t(i);
                // The first two are detuned by 0.4% each way: at 440 Hz they beat about 3.5 times
                // a second. The third sits an octave up.
                float v = a.Next(f * 0.996f, rate) + b.Next(f * 1.004f, rate) + 0.6f * c.Next(f * 2.002f, rate);
                float cutoff = 700 + 500 * std::sin(TwoPi * 0.25f * tt);
                out[i] = 0.35f * lp.Run(v, cutoff, 0.8f, rate) * Adsr(tt, held, 0.6f, 0.5f, 0.8f, 1.1f) * vel;
            }
            break;
        }
        case Instrument::Lead: case Instrument::SawLead: {
            Pulse p;
            Saw s;
            LowPass lp;
            for (size_t i = 0; i < len; ++i) {
                float tt = t(i);
                // Vibrato of about 10 cents that fades in over the first 0.3 s, so short notes
                // stay steady.
                float vib = 1 + 0.006f * std::sin(TwoPi * 5.5f * tt) * std::min(1.0f, tt / 0.3f);
                float v = inst == Instrument::Lead ? p.Next(f * vib, 0.3f, rate) : s.Next(f * vib, rate);
                float cutoff = inst == Instrument::Lead ? 2600.0f : 4200.0f;
                out[i] = 0.5f * lp.Run(v, cutoff, 1.0f, rate) * Adsr(tt, held, 0.01f, 0.1f, 0.75f, 0.1f) * vel;
            }
            break;
        }
        case Instrument::Bell: {
            for (size_t i = 0; i < len; ++i) {
                float tt = t(i);
                // The 3.5 ratio puts partials between the harmonics, which gives the metallic
                // ring. Key release has no effect on this decay; only the buffer's end stops it.
                float v = std::sin(TwoPi * f * tt + 1.8f * std::exp(-tt * 3) * std::sin(TwoPi * f * 3.5f * tt));
                out[i] = 0.6f * v * std::exp(-tt * 2.5f) * std::min(1.0f, tt / 0.002f) * vel;
            }
            break;
        }
        case Instrument::EPiano: {
            for (size_t i = 0; i < len; ++i) {
                float tt = t(i);
                float v = std::sin(TwoPi * f * tt + 0.9f * std::exp(-tt * 6) * std::sin(TwoPi * f * tt));
                v += 0.2f * std::sin(TwoPi * f * 2 * tt) * std::exp(-tt * 4);
                out[i] = 0.5f * v * Adsr(tt, held, 0.004f, 1.2f, 0.3f, 0.5f) * vel;
            }
            break;
        }
        case Instrument::Riser: {
            LowPass lp;
            for (size_t i = 0; i < len; ++i) {
                // Progress through the hold; the floor of 0.01 avoids dividing by zero. Squared in
                // the cutoff, it saves most of the sweep for the end: 300 Hz at the start, 1425
                // halfway, 4800 at the top.
                float x = std::min(1.0f, t(i) / std::max(held, 0.01f));
                float noise = rnd.Next();
                float v = lp.Run(noise, 300 + 4500 * x * x, 2.5f, rate);
                out[i] = 0.6f * v * x * (t(i) > held ? std::max(0.0f, 1 - (t(i) - held) / 0.1f) : 1.0f) * vel;
            }
            break;
        }
    }
}

// A small room: four feedback combs into two all-passes (the classic arrangement).
void Reverb(std::vector<float>& send, int rate) {
    // Delay lengths are given for 44100 Hz and scaled to keep their times: 1557 becomes 778 at
    // 22050. The rate must leave each at least one frame, since the lines are indexed modulo their
    // length.
    const float scale = static_cast<float>(rate) / 44100.0f;
    const int combs[4] = {1557, 1617, 1491, 1422}, passes[2] = {556, 441};
    std::vector<float> wet(send.size(), 0.0f);
    for (int c : combs) {
        size_t d = static_cast<size_t>(static_cast<float>(c) * scale);
        std::vector<float> line(d, 0.0f);
        float lp = 0;
        for (size_t i = 0; i < send.size(); ++i) {
            float y = line[i % d];
            // Smoothing inside the feedback path makes highs fade sooner than lows. The 0.78 below
            // must stay under 1, or the echoes would grow.
            lp = y * 0.6f + lp * 0.4f;
            line[i % d] = send[i] + lp * 0.78f;
            wet[i] += y * 0.25f;
        }
    }
    // These run in series on the combs' sum, each overwriting `wet` in place, so the line must be
    // updated before `wet[i]` is replaced.
    for (int p : passes) {
        size_t d = static_cast<size_t>(static_cast<float>(p) * scale);
        std::vector<float> line(d, 0.0f);
        for (size_t i = 0; i < wet.size(); ++i) {
            float b = line[i % d];
            float y = -wet[i] + b;
            line[i % d] = wet[i] + b * 0.5f;
            wet[i] = y;
        }
    }
    send.swap(wet);
}

}  // namespace

std::vector<float> Render(const std::vector<Track>& tracks, double seconds, int rate) {
    // A negative length gives an empty result. The reverb gets no extra room, so its tail ends
    // with the piece.
    const size_t total = static_cast<size_t>(std::max(0.0, seconds) * rate);
    std::vector<float> mix(total, 0.0f), send(total, 0.0f), note;
    synth::Noise rnd(12345);
    for (const Track& tr : tracks)
        for (const Note& n : tr.Notes) {
            size_t start = static_cast<size_t>(n.Start * rate);
            // Also keeps `total - start` below from wrapping round. `Start` must not be negative,
            // as it is cast to an unsigned type.
            if (start >= total) continue;
            size_t len = static_cast<size_t>((n.Length + Tail(tr.Voice)) * rate);
            len = std::min(len, total - start);
            note.assign(len, 0.0f);
            Voice(tr.Voice, n, rate, rnd, note);
            for (size_t i = 0; i < len; ++i) {
                mix[start + i] += tr.Gain * note[i];
                send[start + i] += tr.Gain * tr.ReverbSend * note[i];
            }
        }
    Reverb(send, rate);
    // `send` now holds only the reverberated signal, so the dry notes are not added twice.
    for (size_t i = 0; i < total; ++i) mix[i] += 0.35f * send[i];
    // Level first, then a soft knee: only the loudest hits are rounded off.
    synth::Normalize(mix, 1.0f);
    // Full scale becomes 0.885 and half scale 0.604, so quiet parts gain on peaks. Levelling
    // beforehand keeps this drive the same however many tracks are summed.
    for (float& v : mix) v = std::tanh(1.4f * v);
    synth::Normalize(mix, 0.85f);
    return mix;
}

}  // namespace content::music
