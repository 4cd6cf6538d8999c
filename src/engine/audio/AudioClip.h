#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// PCM sound: float samples (nominally -1..1), mono or interleaved stereo. Shared and immutable.
class AudioClip {
public:
    /// Null (with a Log::Error) unless channels is 1 or 2, sampleRate > 0 and the sample count is a
    /// whole number of frames.
    static std::shared_ptr<AudioClip> FromSamples(std::vector<float> samples, int channels, int sampleRate,
                                                  std::string name = {});

    const std::vector<float>& Samples() const { return _samples; }
    int Channels() const { return _channels; }
    int SampleRate() const { return _sampleRate; }  ///< Hz
    size_t Frames() const { return _samples.size() / static_cast<size_t>(_channels); }
    float Length() const;  ///< s
    const std::string& Name() const { return _name; }
    /// Unique for the run (the audio device keys its buffers on it).
    uint64_t Id() const { return _id; }

private:
    AudioClip() = default;
    std::vector<float> _samples;
    int _channels = 1;
    int _sampleRate = 44100;
    std::string _name;
    uint64_t _id = 0;
};

}  // namespace engine
