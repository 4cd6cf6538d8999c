#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioModule;

/// Engine side: one playing sound of a source (its clip, or a one-shot on top of it).
struct AudioVoice {
    std::shared_ptr<AudioClip> Clip;
    unsigned AlSource = 0;  ///< 0: virtual (no device or out of device sources), timed by the clock
    double Time = 0;        ///< s into the clip, for virtual voices
    float VolumeScale = 1;
    bool Looping = false;
    bool Playing = false;
};

/// Plays clips from its node's position. Fields are read every frame (set them any time).
class AudioSource : public Component {
public:
    ~AudioSource() override;

    std::shared_ptr<AudioClip> Clip;
    float Volume = 1;           ///< 0..1
    float Pitch = 1;            ///< playback rate, 1 = as recorded (1.5 plays 440 Hz at 660 Hz), > 0
    bool Loop = false;
    float SpatialBlend = 0;     ///< 0 = 2-D (centred, no distance fall-off), 1 = fully 3-D
    float MinDistance = 1;      ///< m: full volume within it
    float MaxDistance = 500;    ///< m: the fall-off (MinDistance / distance) stops here
    bool PlayOnAwake = true;    ///< plays its clip on start and when re-enabled
    bool IgnoreListenerVolume = false;
    bool IgnoreListenerPause = false;
    bool Mute = false;

    /// Plays Clip from the start (one-shots keep playing). Warns once if the source is not active.
    void Play();
    /// Stops the clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    /// Plays `clip` once on top of whatever plays, at Volume × volumeScale.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);
    /// The clip or a one-shot is playing (false while paused by Pause, true while the listener pauses).
    bool IsPlaying() const;
    bool IsPaused() const { return _paused; }
    /// s into the clip.
    float Time() const;

    /// A temporary node at `position` plays `clip` fully 3-D and is destroyed when it ends.
    /// Returns its source (valid until then), or null without a clip or an engine.
    static AudioSource* PlayClipAtPoint(std::shared_ptr<AudioClip> clip, const Vec3& position, float volume = 1);

    void OnEnabled() override;
    void OnStart() override;
    void OnDisabled() override;
    void OnDestroyed() override;
    bool WantsFrameCalls() const override { return false; }

    // Engine side.
    AudioVoice& MainVoice() { return _main; }
    std::vector<AudioVoice>& OneShots() { return _oneShots; }
    bool DestroyWhenDone() const { return _destroyWhenDone; }
    void DetachFromModule() { _module = nullptr; }

private:
    void Register();
    void Unregister();

    AudioModule* _module = nullptr;
    AudioVoice _main;
    std::vector<AudioVoice> _oneShots;
    bool _paused = false;
    bool _playedSinceEnable = false;
    bool _destroyWhenDone = false;
};

}  // namespace engine
