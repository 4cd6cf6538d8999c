// The pieces: each is a key, a tempo, a chord progression, an arrangement and a choice of styles
// for drums, bass, chords and melody. Melodies are written by a seeded generator from 2-bar
// motifs answered and varied over the progression, so each piece has its own tunes.
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "content/audio/Music.h"
#include "content/audio/MusicSequencer.h"
#include "content/audio/Synth.h"

namespace content {
namespace {

using namespace music;

enum class Drums { None, Soft, FourFloor, Backbeat, Breakbeat, HipHop };
enum class BassLine { Roots, Eighths, Octaves, Syncopated };
enum class Chords { Pad, Stabs, EPiano, PadAndStabs };

// One section of a piece: its length and which layers play in it. Standard fills it by position,
// so the order of the flags matters.
struct Part {
    int Bars;
    bool Drums, Bass, Chords, Melody, Arp;
};

// The full recipe for one piece. Designs fills it by position, so a moved or inserted field must
// be matched in every table row.
struct PieceDesign {
    double Bpm;
    int Root;                 // MIDI note of the tonic
    std::vector<int> Scale;   // semitones of the seven degrees
    // Indexed by the running bar number modulo its size, so it must not be empty.
    std::vector<int> Progression;  // scale degree of each bar's chord
    std::vector<Part> Arrangement;
    Drums DrumStyle;
    BassLine BassStyle;
    Chords ChordStyle;
    Instrument MelodyVoice, ArpVoice, BassVoice;
    double Swing;             // 0..0.5 of an eighth pushed late on off-beats
    uint32_t Seed;
};

const std::vector<int> Major = {0, 2, 4, 5, 7, 9, 11}, Minor = {0, 2, 3, 5, 7, 8, 10},
                       Dorian = {0, 2, 3, 5, 7, 9, 10}, Mixolydian = {0, 2, 4, 5, 7, 9, 10},
                       Phrygian = {0, 1, 3, 5, 7, 8, 10};

class Writer {
public:
    // One track per instrument, indexed by the enum value in Add. An instrument with a value of 15
    // or more would need a larger count here, and an entry in mixTable too.
    explicit Writer(const PieceDesign& s) : _s(s), _rnd(s.Seed) {
        for (int i = 0; i < 15; ++i) _tracks.push_back({});
    }

    double Beat() const { return 60.0 / _s.Bpm; }
    double BarLength() const { return 4 * Beat(); }
    // Degrees may run below 0 or above 6; the octave absorbs the overflow. With root 60 in Major,
    // degree -1 at octave 0 gives step 6 one octave down: 60 + 11 - 12 = 59.
    int Pitch(int degree, int octave) const {
        int d = ((degree % 7) + 7) % 7;
        int o = octave + static_cast<int>(std::floor(degree / 7.0));
        return _s.Root + _s.Scale[static_cast<size_t>(d)] + 12 * o;
    }
    // Beat position (in beats from the bar start) with swing on the off-eighths.
    double At(int bar, double beat) const {
        double frac = beat - std::floor(beat);
        // Swing is a fraction of an eighth, and an eighth is half a beat. With Swing 0.3, beat 2.5
        // moves to 2.65. Sixteenths at .25 and .75 stay where they are.
        if (std::fabs(frac - 0.5) < 1e-6) beat += _s.Swing * 0.5;
        return bar * BarLength() + beat * Beat();
    }
    // Takes positions and lengths in beats and stores them in seconds, so nothing after this point
    // needs the tempo.
    void Add(Instrument voice, int bar, double beat, double beats, int pitch, float vel) {
        Track& t = _tracks[static_cast<size_t>(voice)];
        t.Voice = voice;
        t.Notes.push_back({At(bar, beat), beats * Beat(), pitch, vel});
    }
    // Draws from the same generator as the motifs. Adding or removing a humanised note therefore
    // changes every later velocity, and also the motif that Write draws after the third part.
    float Humanise(float v) { return std::clamp(v * (0.9f + 0.1f * _rnd.Unit()), 0.0f, 1.0f); }

    void DrumBar(int bar, bool fill) {
        auto hit = [&](Instrument i, double beat, float v) { Add(i, bar, beat, 0.1, 60, Humanise(v)); };
        switch (_s.DrumStyle) {
            case Drums::None: break;
            case Drums::Soft:
                hit(Instrument::Kick, 0, 0.8f), hit(Instrument::Kick, 2.5, 0.6f);
                for (int e = 0; e < 8; ++e) hit(Instrument::HatClosed, e * 0.5, e % 2 ? 0.25f : 0.4f);
                if (bar % 2) hit(Instrument::Clap, 3, 0.5f);
                break;
            case Drums::FourFloor:
                for (int b = 0; b < 4; ++b) hit(Instrument::Kick, b, 1.0f), hit(Instrument::HatOpen, b + 0.5, 0.45f);
                hit(Instrument::Clap, 1, 0.8f), hit(Instrument::Clap, 3, 0.8f);
                // These land on 0.25, 0.75 and so on up to 3.75, the sixteenths between the
                // eighths, so they never coincide with the open hats on the half beats.
                for (int s = 0; s < 16; s += 2) hit(Instrument::HatClosed, s * 0.25 + 0.25, 0.25f);
                break;
            case Drums::Backbeat:
                hit(Instrument::Kick, 0, 1.0f), hit(Instrument::Kick, 1.5, 0.7f), hit(Instrument::Kick, 2, 0.9f);
                hit(Instrument::Snare, 1, 0.9f), hit(Instrument::Snare, 3, 0.9f);
                for (int e = 0; e < 8; ++e) hit(Instrument::HatClosed, e * 0.5, e % 2 ? 0.3f : 0.5f);
                break;
            case Drums::Breakbeat:
                hit(Instrument::Kick, 0, 1.0f), hit(Instrument::Kick, 1.75, 0.8f), hit(Instrument::Kick, 2.5, 0.9f);
                hit(Instrument::Snare, 1, 0.95f), hit(Instrument::Snare, 3, 0.95f), hit(Instrument::Snare, 3.75, 0.3f);
                for (int s = 0; s < 16; ++s) hit(Instrument::HatClosed, s * 0.25, s % 4 == 0 ? 0.45f : 0.2f);
                break;
            case Drums::HipHop:
                hit(Instrument::Kick, 0, 1.0f), hit(Instrument::Kick, 1.75, 0.7f), hit(Instrument::Kick, 2.5, 0.85f);
                hit(Instrument::Snare, 1, 0.85f), hit(Instrument::Snare, 3, 0.85f);
                for (int e = 0; e < 8; ++e) hit(Instrument::HatClosed, e * 0.5, e % 2 ? 0.2f : 0.4f);
                break;
        }
        // The fill is laid over the style's own hits: four snare sixteenths from beat 3 to 3.75,
        // rising through 0.4, 0.55, 0.7 and 0.85 before Humanise.
        if (fill && _s.DrumStyle != Drums::None)
            for (int s = 12; s < 16; ++s) hit(Instrument::Snare, s * 0.25, 0.4f + 0.15f * static_cast<float>(s - 12));
    }

    void BassBar(int bar, int degree) {
        // Two octaves below the chord's own root: with root 60 in Major, degree 4 gives 60 + 7 -
        // 24 = 43.
        const int root = Pitch(degree, -2);
        auto note = [&](double beat, double len, int pitch, float v) { Add(_s.BassVoice, bar, beat, len, pitch, Humanise(v)); };
        switch (_s.BassStyle) {
            case BassLine::Roots:
                // The last note is the fifth of the chord (four scale steps up), a short pickup
                // into the next bar.
                note(0, 1.8, root, 0.9f), note(2, 1.4, root, 0.8f), note(3.5, 0.45, Pitch(degree + 4, -2), 0.7f);
                break;
            case BassLine::Eighths:
                for (int e = 0; e < 8; ++e) note(e * 0.5, 0.4, e == 7 ? Pitch(degree + 4, -2) : root, e % 2 ? 0.7f : 0.95f);
                break;
            case BassLine::Octaves:
                for (int e = 0; e < 8; ++e) note(e * 0.5, 0.35, root + (e % 2 ? 12 : 0), e % 2 ? 0.7f : 0.95f);
                break;
            case BassLine::Syncopated: {
                const double steps[] = {0, 0.75, 1.5, 2.0, 2.75, 3.25};
                // The note at beat 2.75 takes the chord's third; the others stay on the root.
                for (size_t k = 0; k < 6; ++k) note(steps[k], 0.3, k == 4 ? Pitch(degree + 2, -2) : root, k % 2 ? 0.75f : 0.95f);
                break;
            }
        }
    }

    void ChordBar(int bar, int degree) {
        // A triad stacked in scale thirds, so the scale decides whether it is major or minor. With
        // root 60 in Major, degree 5 gives 69, 72 and 76, an A minor chord.
        int tones[3] = {Pitch(degree, 0), Pitch(degree + 2, 0), Pitch(degree + 4, 0)};
        bool pad = _s.ChordStyle == Chords::Pad || _s.ChordStyle == Chords::PadAndStabs;
        if (pad)
            for (int p : tones) Add(Instrument::Pad, bar, 0, 3.9, p, 0.7f);
        // Separate tests rather than a switch, because PadAndStabs has to pass both this one and
        // the pad test.
        if (_s.ChordStyle == Chords::Stabs || _s.ChordStyle == Chords::PadAndStabs)
            for (double b : {0.5, 1.5, 2.5, 3.5})
                for (int p : tones) Add(Instrument::Pluck, bar, b, 0.3, p + 12, Humanise(0.55f));
        if (_s.ChordStyle == Chords::EPiano) {
            for (int p : tones) Add(Instrument::EPiano, bar, 0, 1.8, p, Humanise(0.6f));
            for (int p : tones) Add(Instrument::EPiano, bar, 2.5, 1.2, p, Humanise(0.45f));
        }
    }

    void ArpBar(int bar, int degree) {
        // Scale steps above the chord root: up the triad, over the octave to the tenth and back.
        // Eight sixteenths fill half a bar, so the figure plays twice per bar.
        const int order[] = {0, 2, 4, 7, 9, 7, 4, 2};
        for (int s = 0; s < 16; ++s)
            Add(_s.ArpVoice, bar, s * 0.25, 0.2, Pitch(degree + order[s % 8], 1), Humanise(s % 4 == 0 ? 0.6f : 0.4f));
    }

    // A 2-bar motif: onsets on an eighth grid and scale steps relative to the chord root.
    struct Motif {
        std::vector<std::pair<double, int>> Notes;  // (beat within the two bars, degree offset)
    };
    // Walks sixteen eighth-note slots, placing a note with chance 0.85 at the start of each half
    // bar and 0.45 elsewhere. The final slot stays empty, so the last onset is at beat 7 or
    // earlier.
    Motif NewMotif() {
        Motif m;
        int step = 0;
        for (int e = 0; e < 16; ++e) {
            bool strong = e % 4 == 0;
            if (_rnd.Unit() < (strong ? 0.85f : 0.45f) && e != 15) {
                // Strong beats land on chord tones; the rest walk by step.
                if (strong) step = 2 * static_cast<int>(_rnd.Unit() * 3.0f);
                else step += _rnd.Unit() < 0.5f ? 1 : -1;
                // Only the stored value is clamped; step itself keeps walking. If it drifts to -5,
                // the motif holds -3 until the walk comes back or a strong beat resets it.
                m.Notes.push_back({e * 0.5, std::clamp(step, -3, 9)});
            }
        }
        // Guarantees at least one note, so a melody section can't come out silent.
        if (m.Notes.empty()) m.Notes.push_back({0, 0});
        return m;
    }
    // Transposes the motif to the chord of the first of its two bars and keeps that degree for
    // both. For an answer, the last offset becomes 7 - degree, which cancels the chord and leaves
    // Pitch(7, 1), the tonic two octaves above Root.
    void MelodyBars(int bar, int degree, const Motif& m, bool answer) {
        for (size_t k = 0; k < m.Notes.size(); ++k) {
            auto [beat, off] = m.Notes[k];
            // A note lasts until the next onset, or to beat 8, the end of the motif. It is capped
            // at 1.5 beats and shortened to 90% so that neighbours don't touch: onsets at 2 and
            // 2.5 give 0.45 beats.
            double next = k + 1 < m.Notes.size() ? m.Notes[k + 1].first : 8.0;
            // The answer ends on the tonic instead of where the motif went.
            if (answer && k + 1 == m.Notes.size()) off = 7 - degree;
            // Splits the two-bar position into a bar and a beat within it: 5.5 becomes the second
            // bar, beat 1.5.
            int b = bar + static_cast<int>(beat / 4);
            Add(_s.MelodyVoice, b, std::fmod(beat, 4.0), std::min(next - beat, 1.5) * 0.9, Pitch(degree + off, 1),
                Humanise(beat == std::floor(beat) ? 0.8f : 0.65f));
        }
    }

    std::vector<Track> Write(double& seconds) {
        int bar = 0;
        // Drawn before any notes are written, so these two motifs depend on the seed alone and not
        // on the drum, bass or chord styles.
        Motif a = NewMotif(), b = NewMotif();
        int partIndex = 0;
        for (const Part& p : _s.Arrangement) {
            for (int i = 0; i < p.Bars; ++i, ++bar) {
                // bar counts through the whole piece, so the progression carries on across part
                // boundaries instead of restarting with each part.
                int degree = _s.Progression[static_cast<size_t>(bar) % _s.Progression.size()];
                if (p.Drums) DrumBar(bar, i == p.Bars - 1);
                if (p.Bass) BassBar(bar, degree);
                if (p.Chords) ChordBar(bar, degree);
                if (p.Arp) ArpBar(bar, degree);
                // A motif starts every second bar, alternating a and b; in 8 bars that is a, b, a,
                // b, with the last one as the answer. Melody parts need an even number of bars, or
                // the final motif would spill into the next part.
                if (p.Melody && i % 2 == 0) MelodyBars(bar, degree, (i / 2) % 2 == 0 ? a : b, i + 2 >= p.Bars);
            }
            // A new second theme for later sections keeps the repeat from sounding pasted.
            if (++partIndex == 3) b = NewMotif();
        }
        // Opens the piece with a crash even when the first part itself has no drums.
        if (_s.DrumStyle != Drums::None) Add(Instrument::Crash, 0, 0, 0.1, 60, 0.6f);
        // For 44 bars at 100 BPM this gives 44 * 2.4 + 1 = 106.6 seconds.
        seconds = bar * BarLength() + 1.0;  // room for the last notes to ring out
        std::vector<Track> out;
        // Each pair is the track's gain, then its reverb send.
        const std::map<Instrument, std::pair<float, float>> mixTable = {
            {Instrument::Kick, {0.9f, 0.0f}},   {Instrument::Snare, {0.5f, 0.2f}},     {Instrument::Clap, {0.45f, 0.25f}},
            {Instrument::HatClosed, {0.22f, 0}}, {Instrument::HatOpen, {0.18f, 0.1f}}, {Instrument::Crash, {0.3f, 0.3f}},
            {Instrument::Bass, {0.55f, 0}},     {Instrument::FmBass, {0.5f, 0}},       {Instrument::Pluck, {0.35f, 0.3f}},
            {Instrument::Pad, {0.35f, 0.5f}},   {Instrument::Lead, {0.32f, 0.3f}},     {Instrument::SawLead, {0.26f, 0.3f}},
            {Instrument::Bell, {0.35f, 0.45f}}, {Instrument::EPiano, {0.4f, 0.3f}},    {Instrument::Riser, {0.4f, 0.3f}}};
        // Unused slots are skipped, since Add never set their voice.
        for (Track& t : _tracks)
            if (!t.Notes.empty()) {
                auto [gain, send] = mixTable.at(t.Voice);
                t.Gain = gain;
                t.ReverbSend = send;
                // Moves the notes out of the member tracks, so Write can be called only once per
                // Writer.
                out.push_back(std::move(t));
            }
        return out;
    }

private:
    // Held by reference: the design must outlive the writer, as the static table in Designs does.
    const PieceDesign& _s;
    synth::Noise _rnd;
    std::vector<Track> _tracks;
};

// Intro, theme, theme with melody, a break, the themes again, an outro: at the tempos below
// every piece runs past a minute before it loops.
std::vector<Part> Standard(int unit) {
    // The parts add up to 11 units, so 44 bars for unit 4 and 33 for unit 3. At 150 BPM, the
    // fastest tempo in the table, 44 bars of 1.6 s still last 70.4 s.
    return {{unit, false, false, true, false, true},  {2 * unit, true, true, true, false, false},
            {2 * unit, true, true, true, true, false}, {unit, false, true, true, false, true},
            {2 * unit, true, true, true, true, true},  {2 * unit, true, true, true, true, false},
            {unit, true, true, true, false, false}};
}

const std::map<std::string, PieceDesign, std::less<>>& Designs() {
    // std::less<> lets find take a string_view without building a string. The rows copy the scale
    // vectors above, so the first call must come after those globals are initialised.
    static const std::map<std::string, PieceDesign, std::less<>> designs = {
        {"MenuTheme", {100, 60, Major, {0, 4, 5, 3}, Standard(4), Drums::Soft, BassLine::Roots, Chords::Pad,
                       Instrument::Bell, Instrument::Pluck, Instrument::Bass, 0.1, 101}},
        {"Arcade1", {150, 57, Minor, {0, 5, 2, 6}, Standard(4), Drums::FourFloor, BassLine::Octaves, Chords::PadAndStabs,
                     Instrument::Lead, Instrument::Pluck, Instrument::FmBass, 0.0, 202}},
        {"Arcade2", {138, 52, Phrygian, {0, 1, 0, 6}, Standard(4), Drums::Breakbeat, BassLine::Syncopated, Chords::Stabs,
                     Instrument::SawLead, Instrument::Bell, Instrument::FmBass, 0.0, 303}},
        {"FreeRide1", {118, 55, Mixolydian, {0, 6, 3, 0}, Standard(4), Drums::Backbeat, BassLine::Syncopated, Chords::Stabs,
                       Instrument::Lead, Instrument::Pluck, Instrument::Bass, 0.15, 404}},
        {"FreeRide2", {92, 50, Dorian, {0, 3, 0, 3, 4, 3, 6, 4}, Standard(3), Drums::HipHop, BassLine::Roots, Chords::EPiano,
                       Instrument::Bell, Instrument::EPiano, Instrument::FmBass, 0.3, 505}},
        {"FreeRide3", {124, 53, Minor, {0, 3, 6, 2}, Standard(4), Drums::FourFloor, BassLine::Eighths, Chords::Pad,
                       Instrument::SawLead, Instrument::Pluck, Instrument::Bass, 0.0, 606}},
    };
    return designs;
}

// The loading sting: a riser into a chord hit.
std::vector<Track> Transition(double& seconds) {
    // Half a second per beat. Notes here are written directly in seconds, as they don't pass
    // through Writer::Add.
    const double beat = 60.0 / 120.0;
    Track riser{Instrument::Riser, 0.5f, 0, 0.3f, {{0, 4 * beat, 60, 1.0f}}};
    Track kick{Instrument::Kick, 0.9f, 0, 0, {{4 * beat, 0.1, 60, 1.0f}}};
    Track crash{Instrument::Crash, 0.35f, 0, 0.4f, {{4 * beat, 0.1, 60, 0.8f}}};
    Track pad{Instrument::Pad, 0.4f, 0, 0.5f, {}};
    Track bell{Instrument::Bell, 0.35f, 0, 0.5f, {}};
    // The pad enters 0.2 s before the hit at 2.0 s, so its chord is already swelling when the kick
    // and crash land.
    for (int p : {57, 60, 64, 69}) pad.Notes.push_back({4 * beat - 0.2, 2.5, p, 0.8f});
    // Four rising notes a quarter of a second apart: 69, 76, 81 and 88.
    for (int k = 0; k < 4; ++k) bell.Notes.push_back({4 * beat + k * beat * 0.5, 0.4, 69 + (k % 2 ? 7 : 0) + 12 * (k / 2), 0.7f});
    seconds = 4 * beat + 3.2;
    return {riser, kick, crash, pad, bell};
}

}  // namespace

void music::PrepareDesigns() {
    (void)Designs();
    (void)MusicPieceNames();
}

const std::vector<std::string>& MusicPieceNames() {
    // Prefetch queues pieces in this order, and the library refuses to Get a name not listed here.
    // A new piece needs both this entry and a design that Write can find.
    static const std::vector<std::string> names = {"MenuTheme", "Arcade1", "Arcade2", "FreeRide1", "FreeRide2", "FreeRide3",
                                                   "Transition"};
    return names;
}

namespace {
// The notes of a piece and its length; false for an unknown name.
bool Write(std::string_view name, std::vector<Track>& tracks, double& seconds) {
    if (name == "Transition") {
        tracks = Transition(seconds);
        return true;
    }
    auto it = Designs().find(name);
    if (it == Designs().end()) return false;
    // A fresh writer per call restarts the generator from the design's seed, so a piece has the
    // same notes and length each time.
    Writer w(it->second);
    tracks = w.Write(seconds);
    return true;
}
}  // namespace

std::shared_ptr<engine::AudioClip> RenderMusic(std::string_view name, int sampleRate) {
    if (sampleRate <= 0) return nullptr;
    double seconds = 0;
    std::vector<Track> tracks;
    if (!Write(name, tracks, seconds)) return nullptr;
    return engine::AudioClip::FromSamples(music::Render(tracks, seconds, sampleRate), 1, sampleRate, std::string(name));
}

std::shared_ptr<engine::AudioClip> SilentMusic(std::string_view name) {
    double seconds = 0;
    std::vector<Track> tracks;
    // Writes the real notes just to learn the length, so the silent clip follows any change to a
    // tempo or arrangement.
    if (!Write(name, tracks, seconds)) return nullptr;
    constexpr int rate = 100;  // nothing is heard: only the length counts
    return engine::AudioClip::FromSamples(std::vector<float>(static_cast<size_t>(seconds * rate), 0.0f), 1, rate,
                                          std::string(name));
}

}  // namespace content
