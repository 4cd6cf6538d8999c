#pragma once
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneNode.h"
#include "support/EngineFixture.h"

namespace audiotest {

constexpr int Rate = 48000;

inline std::shared_ptr<engine::AudioClip> Sine(float hz, float seconds, float amplitude = 0.5f) {
    std::vector<float> s(static_cast<size_t>(seconds * Rate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * std::sin(2.0f * engine::Pi * hz * static_cast<float>(i) / Rate);
    return engine::AudioClip::FromSamples(std::move(s), 1, Rate, "sine");
}

/// One channel (0 left, 1 right) of interleaved stereo.
inline std::vector<float> Channel(const std::vector<float>& stereo, int ch) {
    std::vector<float> out;
    for (size_t i = static_cast<size_t>(ch); i < stereo.size(); i += 2) out.push_back(stereo[i]);
    return out;
}

inline float Rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += double(v) * v;
    return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / s.size()));
}

/// Frequency from the spacing of rising zero crossings (interpolated), Hz; 0 if under two crossings.
inline float Frequency(const std::vector<float>& s) {
    double first = -1, last = -1;
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i)
        if (s[i - 1] < 0 && s[i] >= 0) {
            double t = (i - 1) + s[i - 1] / double(s[i - 1] - s[i]);
            if (first < 0) first = t;
            last = t;
            ++n;
        }
    if (n < 2) return 0;
    return static_cast<float>((n - 1) / ((last - first) / Rate));
}

}  // namespace audiotest

/// A headless engine with a stereo float loopback device at 48 kHz.
class AudioFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        audio = engine::AudioModule::CreateLoopback(audiotest::Rate);
        ASSERT_EQ(audio->Output(), engine::AudioOutput::Loopback) << "ALC_SOFT_loopback is missing";
        engine->AddModule(audio.get(), 100);
    }
    void TearDown() override {
        engine->RemoveModule(audio.get());
        EngineFixture::TearDown();
        audio.reset();
    }
    engine::AudioSource* MakeSource(std::shared_ptr<engine::AudioClip> clip, engine::Vec3 pos = {0, 0, 0}) {
        auto* node = engine::SceneNode::Create("Source");
        node->SetPosition(pos);
        auto* s = node->AddComponent<engine::AudioSource>();
        s->PlayOnAwake = false;
        s->Clip = std::move(clip);
        return s;
    }
    /// Seconds of mixed stereo.
    std::vector<float> Render(float seconds) { return audio->RenderSamples(static_cast<int>(seconds * audiotest::Rate)); }

    /// OpenAL applies property changes at its next mixing update and ramps gains to avoid clicks;
    /// measurements skip that short transition.
    void Settle() { Render(0.05f); }

    std::unique_ptr<engine::AudioModule> audio;
};
