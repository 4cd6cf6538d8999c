#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"

namespace content {

/// What an engine sounds like. Cars carry one of these as data; the three loops are synthesised
/// from it, so a new car only needs new numbers.
struct EngineCharacter {
    int Cylinders = 4;         ///< 1..16; firing frequency = rpm / 60 × cylinders / 2
    float VoiceRpm = 3200;     ///< rpm the loops are voiced at (what pitch 1 sounds like)
    float Rumble = 0.3f;       ///< 0..1 uneven firing between cylinders (the burble of a big V engine)
    float Roughness = 0.15f;   ///< 0..1 random strength of each firing
    float Brightness = 0.5f;   ///< 0..1 how far up the exhaust resonances sit
    float Rasp = 0.3f;         ///< 0..1 intake and mechanical noise
    uint32_t Seed = 1;

    bool operator==(const EngineCharacter&) const = default;
};

/// Low (idle, muffled), Medium (cruise) and High (full throttle, bright) engine loops. All three
/// have the same fundamental, so a cross-fade between them never jumps in pitch. Each loops
/// seamlessly (a whole number of engine cycles). Null for a bad sample rate or length.
std::shared_ptr<engine::AudioClip> MakeEngineVoiceLoop(const EngineCharacter& character, int level, int sampleRate,
                                                       float seconds = 1.0f);

/// The three loops of a character, made once and shared (main thread).
std::array<std::shared_ptr<engine::AudioClip>, 3> EngineVoiceLoops(const EngineCharacter& character, int sampleRate);

}  // namespace content
