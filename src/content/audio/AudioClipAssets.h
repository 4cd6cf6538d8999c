#pragma once

namespace content {

/// Sample rate the registered clips are synthesised at (OpenAL resamples to the device).
constexpr int AssetClipSampleRate = 48000;

/// Makes the synthesised sounds loadable as AudioClip assets under "sounds/<Name>" (names from
/// CarSoundNames() and EffectSoundNames()). Each is made on its first load and then cached.
void RegisterAudioClips();

}  // namespace content
