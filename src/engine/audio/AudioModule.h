#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/EngineModule.h"

namespace engine {

class AudioSource;
struct AudioVoice;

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
