#pragma once
// The music's building blocks: note events on tracks, instruments that render them, and a
// mixer with a small room reverb. Pieces (MusicPieces.cpp) write notes; this renders them.
#include <cstdint>
#include <vector>

namespace content::music {

enum class Instrument {
    Kick,
    Snare,
    Clap,
    HatClosed,
    HatOpen,
    Crash,
    Bass,     ///< saw through a plucked low-pass
    FmBass,   ///< two-operator FM, punchy
    Pluck,    ///< plucked string
    Pad,      ///< detuned saws, slow swell
    Lead,     ///< pulse wave with vibrato
    SawLead,  ///< bright saw with vibrato
    Bell,     ///< FM bell
    EPiano,   ///< soft FM electric piano
    Riser,    ///< noise sweep, pitch ignored
};

struct Note {
    double Start = 0;     ///< s
    double Length = 0.1;  ///< s the key is held
    int Pitch = 60;       ///< MIDI note number
    float Velocity = 1;   ///< 0..1
};

struct Track {
    Instrument Voice = Instrument::Pluck;
    float Gain = 0.5f;
    float Pan = 0;          ///< unused in the mono mix, kept for a later stereo one
    float ReverbSend = 0;   ///< 0..1
    std::vector<Note> Notes;
};

/// Mixes the tracks into `seconds` of mono audio, peak-normalised with a soft limiter.
std::vector<float> Render(const std::vector<Track>& tracks, double seconds, int sampleRate);

/// Builds the pieces' tables now. The render worker calls it before it starts, so the tables are
/// destroyed after it at exit, never under a render still running.
void PrepareDesigns();

}  // namespace content::music
