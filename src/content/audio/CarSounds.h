#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

/// Synthesised sounds for the prototype car and the UI. All mono, deterministic for a seed.
namespace content {

/// rpm the engine loop is recorded at; the game sets pitch = rpm / EngineLoopRpm.
constexpr float EngineLoopRpm = 1000;
/// Cylinders of the synthesised four-stroke engine (firing frequency = rpm / 60 × cylinders / 2).
constexpr int EngineLoopCylinders = 4;

/// Engine at EngineLoopRpm: harmonics of the firing frequency with cycle-to-cycle roughness.
/// Loops seamlessly (a whole number of firing cycles). `seconds` > 0.
std::shared_ptr<engine::AudioClip> MakeEngineLoop(int sampleRate, float seconds = 1.0f, uint32_t seed = 1);
/// Tyres rolling on tarmac: low-passed noise with a slow surface texture. Loops seamlessly.
std::shared_ptr<engine::AudioClip> MakeTyreRollLoop(int sampleRate, float seconds = 1.0f, uint32_t seed = 2);
/// Tyre squeal: narrow-band noise around 1.1 kHz and a wavering tone. Loops seamlessly.
std::shared_ptr<engine::AudioClip> MakeTyreSkidLoop(int sampleRate, float seconds = 1.0f, uint32_t seed = 3);
/// A crash: noise burst and a low thump, decaying to silence.
std::shared_ptr<engine::AudioClip> MakeImpact(int sampleRate, float seconds = 0.6f, uint32_t seed = 4);
/// Glass breaking: a shower of high clicks and short rings.
std::shared_ptr<engine::AudioClip> MakeGlassBreak(int sampleRate, float seconds = 0.8f, uint32_t seed = 5);
/// A short UI tick.
std::shared_ptr<engine::AudioClip> MakeUiClick(int sampleRate, float seconds = 0.03f, uint32_t seed = 6);

/// "EngineLoop", "TyreRoll", "TyreSkid", "Impact", "GlassBreak", "UiClick".
const std::vector<std::string>& CarSoundNames();
/// One of CarSoundNames() at its default length and seed; null for an unknown name.
std::shared_ptr<engine::AudioClip> MakeCarSound(std::string_view name, int sampleRate);

}  // namespace content
