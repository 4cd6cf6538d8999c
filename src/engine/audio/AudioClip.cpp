/*
 * Builds immutable sound clips from raw samples, refusing malformed input so that the divisions in
 * Frames and Length never meet a zero.
 */
#include "engine/audio/AudioClip.h"

#include <atomic>

#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::vector<float> samples, int channels, int sampleRate,
                                                  std::string name) {
    if (channels != 1 && channels != 2) {
        Log::Error("AudioClip " + name + ": channels must be 1 or 2, got " + std::to_string(channels));
        return nullptr;
    }
    if (sampleRate <= 0) {
        Log::Error("AudioClip " + name + ": sample rate must be positive");
        return nullptr;
    }
    // Five samples in stereo would leave half a frame, so they are refused; an empty vector passes
    // and gives a zero-length clip.
    if (samples.size() % static_cast<size_t>(channels) != 0) {
        Log::Error("AudioClip " + name + ": sample count is not a whole number of frames");
        return nullptr;
    }
    // Atomic, so clips made on different threads get distinct ids; starting at 1 leaves 0 for the
    // unset default.
    static std::atomic<uint64_t> nextId{1};
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->_samples = std::move(samples);
    clip->_channels = channels;
    clip->_sampleRate = sampleRate;
    clip->_name = std::move(name);
    clip->_id = nextId++;
    return clip;
}

float AudioClip::Length() const { return static_cast<float>(static_cast<double>(Frames()) / _sampleRate); }

}  // namespace engine
