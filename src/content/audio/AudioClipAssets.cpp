#include "content/audio/AudioClipAssets.h"

#include "content/audio/CarSounds.h"

#include "engine/data/AssetDatabase.h"

namespace content {

void RegisterAudioClips() {
    engine::AssetDatabase::RegisterKind<engine::AudioClip>(
        "audio", [](const engine::AssetRequest& r) -> engine::Result<std::shared_ptr<engine::AudioClip>> {
            const std::string prefix = "sounds/";
            if (r.Key.rfind(prefix, 0) == 0)
                if (auto clip = MakeCarSound(r.Key.substr(prefix.size()), AssetClipSampleRate)) return clip;
            std::string known;
            for (const auto& n : CarSoundNames()) known += (known.empty() ? "" : ", ") + prefix + n;
            return engine::Fail("audio " + r.Key + ": no such sound (there are " + known + ")");
        });
}

}  // namespace content
