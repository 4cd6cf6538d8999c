/*
 * Turns component events and play calls into voices that the current audio module runs. The source
 * owns one main voice for its clip and a list of one-shots, all sharing its volume, pitch and
 * pause. Registering ties it to the module; unregistering releases every voice first. With no
 * module it only keeps the flags, so calls remain valid.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneNode.h"

namespace engine {

AudioSource::~AudioSource() { Unregister(); }

// Does nothing if the module is unchanged. Otherwise the voices are released through the old
// module before the new one is adopted, since their OpenAL sources belong to it.
void AudioSource::Register() {
    AudioModule* m = AudioModule::Instance();
    if (m == _module) return;
    Unregister();
    _module = m;
    if (_module) _module->RegisterSource(this);
}

void AudioSource::Unregister() {
    if (!_module) return;
    _module->ReleaseVoice(_main);
    for (auto& v : _oneShots) _module->ReleaseVoice(v);
    _oneShots.clear();
    _module->UnregisterSource(this);
    _module = nullptr;
}

void AudioSource::OnEnabled() {
    _playedSinceEnable = false;
    Register();
    // Covers re-enabling only; before the first start, OnStart handles play-on-awake.
    if (IsStarted() && PlayOnAwake && Clip) Play();
}

void AudioSource::OnStart() {
    // Play() called before the first frame already did what play-on-awake asks.
    if (PlayOnAwake && Clip && !_playedSinceEnable) Play();
}

void AudioSource::OnDisabled() {
    Stop();
    Unregister();
}

void AudioSource::OnDestroyed() {
    Stop();
    Unregister();
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::WarningOnce("AudioSource: cannot play a disabled source");
        return;
    }
    if (!Clip) {
        Log::WarningOnce("AudioSource: Play without a clip");
        return;
    }
    // Picks up a module created or replaced since the source was enabled.
    Register();
    _playedSinceEnable = true;
    _paused = false;
    // The voice takes its own copy, so assigning another Clip or Loop to the source has no effect
    // until the next Play.
    _main.Clip = Clip;
    _main.VolumeScale = 1;
    _main.Looping = Loop;
    if (_module) _module->StartVoice(*this, _main);
    else {
        _main.Time = 0;
        _main.Playing = true;
    }
}

void AudioSource::Stop() {
    _paused = false;
    if (_module) {
        _module->StopVoice(_main);
        // One-shots are released, not just stopped, because the list is cleared below and their
        // OpenAL sources would be lost.
        for (auto& v : _oneShots) _module->ReleaseVoice(v);
    }
    _main.Playing = false;
    _main.Time = 0;
    _oneShots.clear();
}

// Syncing at once makes the pause audible now instead of at the next AfterFrame.
void AudioSource::Pause() {
    _paused = true;
    if (_module) _module->SyncSource(*this);
}

void AudioSource::UnPause() {
    _paused = false;
    if (_module) _module->SyncSource(*this);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip) {
        Log::WarningOnce("AudioSource: PlayOneShot without a clip");
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::WarningOnce("AudioSource: cannot play a disabled source");
        return;
    }
    Register();
    _playedSinceEnable = true;
    AudioVoice v;
    v.Clip = std::move(clip);
    v.VolumeScale = volumeScale < 0 ? 0 : volumeScale;
    _oneShots.push_back(std::move(v));
    // The reference is into the vector, which a later push may move; StartVoice uses it only
    // during the call.
    if (_module) _module->StartVoice(*this, _oneShots.back());
    else _oneShots.back().Playing = true;
}

bool AudioSource::IsPlaying() const {
    if (_paused) return false;
    auto active = [&](const AudioVoice& v) { return _module ? _module->VoiceActive(v) : v.Playing; };
    if (active(_main)) return true;
    for (const auto& v : _oneShots)
        if (active(v)) return true;
    return false;
}

float AudioSource::Time() const { return _module ? _module->VoiceTime(_main) : static_cast<float>(_main.Time); }

AudioSource* AudioSource::PlayClipAtPoint(std::shared_ptr<AudioClip> clip, const Vec3& position, float volume) {
    if (!clip) {
        Log::WarningOnce("AudioSource::PlayClipAtPoint without a clip");
        return nullptr;
    }
    SceneNode* node = SceneNode::Create("One shot audio");
    if (!node) return nullptr;
    node->SetPosition(position);
    auto* src = node->AddComponent<AudioSource>();
    src->PlayOnAwake = false;
    src->Clip = std::move(clip);
    src->Volume = volume;
    src->SpatialBlend = 1;
    src->_destroyWhenDone = true;
    // Comes last, because starting the voice reads the volume, blend and position set above.
    src->Play();
    return src;
}

}  // namespace engine
