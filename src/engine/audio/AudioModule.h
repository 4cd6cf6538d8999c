#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/EngineModule.h"

namespace engine {

class AudioClip;
class AudioSource;
class SceneNode;
struct AudioVoice;

/// A clip that began to play, as the replay recorder sees it.
struct StartedSound {
    std::shared_ptr<AudioClip> Clip;
    const SceneNode* Node = nullptr;  ///< the source's node (compare only: it may be gone by now)
    Vec3 Position{0};
    float Volume = 1;
    float Pitch = 1;
    bool Loop = false;
    uint64_t NodeId = 0;  ///< the source node's id, safe to look up after the node is gone
};

enum class AudioOutput {
    Device,    ///< the default sound device
    Loopback,  ///< rendered on demand by RenderSamples (tests, capture)
    Silent,    ///< no device: sources keep their state and time out by the clock
};

/// Owns the OpenAL device and context and drives every AudioSource once per frame (after the
/// scripts' after-frame calls, so cameras and cars have moved). One instance at a time.
class AudioModule : public EngineModule {
public:
    /// The default device; with none (or env WP_AUDIO=null) it runs silent and logs one warning.
    AudioModule();
    ~AudioModule() override;
    AudioModule(const AudioModule&) = delete;
    AudioModule& operator=(const AudioModule&) = delete;

    /// A loopback device rendering stereo float at `sampleRate` Hz; falls back to silent (with a log
    /// line) when the loopback extension is missing.
    static std::unique_ptr<AudioModule> CreateLoopback(int sampleRate = 48000);
    static std::unique_ptr<AudioModule> CreateSilent();
    /// A loopback device whose mix of every frame (its real time) is written to a 16-bit stereo
    /// WAV file at `path`, so a run can be listened to, or measured, afterwards.
    static std::unique_ptr<AudioModule> CreateCapture(const std::string& path, int sampleRate = 48000);

    static AudioModule* Instance();

    AudioOutput Output() const;
    /// Hz of the loopback or device mix (0 when silent).
    int SampleRate() const;
    /// Loopback only: mixes the next `frames` frames; interleaved stereo (L, R), frames × 2 floats.
    /// Empty for the other outputs.
    std::vector<float> RenderSamples(int frames);

    void AfterFrame() override;
    /// Sources with their clip or a one-shot playing now.
    int PlayingSourceCount() const;
    /// Sounds started since the last take; holds at most MaxStartedSounds (later ones are dropped
    /// until a take), so nobody taking them costs nothing.
    std::vector<StartedSound> TakeStartedSounds();
    static constexpr size_t MaxStartedSounds = 256;

    // Engine side, called by AudioSource and AudioListener.
    void RegisterSource(AudioSource* source);
    void UnregisterSource(AudioSource* source);
    void StartVoice(AudioSource& source, AudioVoice& voice);
    void StopVoice(AudioVoice& voice);
    void ReleaseVoice(AudioVoice& voice);
    bool VoiceActive(const AudioVoice& voice) const;
    float VoiceTime(const AudioVoice& voice) const;
    /// Re-applies gains, pitch, position and pause of one source or of all (after a listener change).
    void SyncSource(AudioSource& source);
    void SyncAll();

private:
    struct Impl;
    explicit AudioModule(AudioOutput output, int sampleRate);
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
