#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

/// The game's sound effects, synthesised: tyres per ground, suspension knocks, bangs by material and
/// strength, scrapes, glass shards, engine start and stop, turbo, boost, backfires, wind, pickups,
/// UI and rewards. All mono and the same for every run.
namespace content {

/// Every effect name, e.g. "TyreSkidSand", "BangHard", "GlassShardsEasy" (loaded as "sounds/<name>").
const std::vector<std::string>& EffectSoundNames();
/// The named effect; null for an unknown name.
std::shared_ptr<engine::AudioClip> MakeEffectSound(std::string_view name, int sampleRate);
/// True for the effects meant to loop (engine, tyres, scrapes, turbo, boost, wind).
bool IsLoopingEffect(std::string_view name);

}  // namespace content
