#include "content/audio/AudioClipAssets.h"

#include "content/audio/CarSounds.h"
#include "content/audio/EffectSounds.h"
#include "engine/types/ProceduralAssets.h"

namespace content {

void RegisterAudioClips() {
    // Makers by key: the engine's clip loader asks them before looking for a WAV file.
    for (const auto& n : CarSoundNames())
        engine::ProceduralClips::Register("sounds/" + n, [n] { return MakeCarSound(n, AssetClipSampleRate); });
    for (const auto& n : EffectSoundNames())
        engine::ProceduralClips::Register("sounds/" + n, [n] { return MakeEffectSound(n, AssetClipSampleRate); });
}

}  // namespace content
