/*
 * Checks the synthesised car sounds as plain sample arrays. One table of makers drives the checks
 * that hold for every sound: level, length, and how a clip begins and ends. The later tests
 * measure single frequencies with Tone() to tell whether the engine and the skid have the right
 * pitch. Lookup by name and the effect of the seed are tested on their own.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

#include <gtest/gtest.h>

#include "content/audio/CarSounds.h"

namespace {

using Maker = std::function<std::shared_ptr<engine::AudioClip>(int, float)>;

// Seconds is both the length passed to Make and the length expected back. Loops picks the seam
// check; without it the clip must start and end near zero.
struct SoundCase {
    const char* Name;
    Maker Make;
    float Seconds;
    bool Loops;
};

// The lambdas leave further arguments, such as the seed of MakeTyreSkidLoop, at their defaults,
// which a plain function pointer could not do.
const SoundCase Sounds[] = {
    {"EngineLoop", [](int r, float s) { return content::MakeEngineLoop(r, s); }, 1.0f, true},
    {"TyreRoll", [](int r, float s) { return content::MakeTyreRollLoop(r, s); }, 0.75f, true},
    {"TyreSkid", [](int r, float s) { return content::MakeTyreSkidLoop(r, s); }, 1.3f, true},
    {"Impact", [](int r, float s) { return content::MakeImpact(r, s); }, 0.6f, false},
    {"GlassBreak", [](int r, float s) { return content::MakeGlassBreak(r, s); }, 0.8f, false},
    {"UiClick", [](int r, float s) { return content::MakeUiClick(r, s); }, 0.03f, false},
};

// The list must not be empty, or the division gives NaN.
float Rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += double(v) * v;
    return static_cast<float>(std::sqrt(sum / s.size()));
}

// Magnitude of one DFT bin at `hz`, per sample.
float Tone(const std::vector<float>& s, float hz, int rate) {
    // A sine of amplitude 0.5 at exactly hz, over whole cycles, gives about 0.25: half the
    // amplitude, whatever the clip's length.
    double re = 0, im = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double a = 2 * 3.141592653589793 * hz * double(i) / rate;
        re += s[i] * std::cos(a);
        im += s[i] * std::sin(a);
    }
    return static_cast<float>(std::hypot(re, im) / s.size());
}

TEST(CarSounds, AudibleBoundedAndAsLongAsAsked) {
    for (int rate : {22050, 48000}) {
        for (const auto& c : Sounds) {
            SCOPED_TRACE(testing::Message() << c.Name << " at " << rate);
            auto clip = c.Make(rate, c.Seconds);
            ASSERT_NE(clip, nullptr);
            EXPECT_EQ(clip->Channels(), 1);
            EXPECT_EQ(clip->SampleRate(), rate);
            // Rounded, not truncated: 1.3f is slightly below 1.3, so at 22050 Hz the product is
            // just under 28665 and a cast alone would give 28664.
            EXPECT_EQ(clip->Frames(), static_cast<size_t>(std::lround(double(c.Seconds) * rate)));
            const auto& s = clip->Samples();
            EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return std::isfinite(v) && std::fabs(v) <= 1.0f; }));
            EXPECT_GT(Rms(s), 0.02f);
        }
    }
}

// Played looped, the last sample runs into the first: that step must look like any other step
// in the clip, not a click.
TEST(CarSounds, LoopsJoinWithoutAClickAndOneShotsStartAndEndAtRest) {
    for (const auto& c : Sounds) {
        SCOPED_TRACE(c.Name);
        auto clip = c.Make(48000, c.Seconds);
        const auto& s = clip->Samples();
        if (c.Loops) {
            std::vector<float> steps(s.size() - 1);
            for (size_t i = 1; i < s.size(); ++i) steps[i - 1] = std::fabs(s[i] - s[i - 1]);
            std::sort(steps.begin(), steps.end());
            // A one second loop has 47999 steps, so this reads index 47519 and leaves the 479
            // largest out.
            float typical = steps[steps.size() * 99 / 100];  // 99th percentile step
            float seam = std::fabs(s.front() - s.back());
            EXPECT_LE(seam, typical) << "seam " << seam << " vs 99th percentile step " << typical;
        } else {
            EXPECT_LT(std::fabs(s.front()), 0.01f);
            EXPECT_LT(std::fabs(s.back()), 0.01f);
        }
    }
}

TEST(CarSounds, SameSeedSameSoundOtherSeedOtherSound) {
    auto a = content::MakeTyreSkidLoop(22050, 0.5f, 7);
    auto b = content::MakeTyreSkidLoop(22050, 0.5f, 7);
    auto c = content::MakeTyreSkidLoop(22050, 0.5f, 8);
    EXPECT_EQ(a->Samples(), b->Samples());
    EXPECT_NE(a->Samples(), c->Samples());
}

TEST(CarSounds, EngineLoopIsBuiltOnTheFiringFrequency) {
    const int rate = 48000;
    auto clip = content::MakeEngineLoop(rate, 1.0f);
    // A four-stroke cylinder fires once every two turns: 3000 rpm with four cylinders would be 50
    // turns and 100 firings a second.
    const float firing = content::EngineLoopRpm / 60.0f * content::EngineLoopCylinders / 2.0f;
    const auto& s = clip->Samples();
    float onHarmonic = Tone(s, 2 * firing, rate);
    // 2.5 times the firing frequency lies midway between two harmonics, where a sound built on
    // that frequency has little energy.
    float between = Tone(s, 2.5f * firing, rate);
    EXPECT_GT(onHarmonic, 10 * between) << onHarmonic << " vs " << between;
}

TEST(CarSounds, SkidSquealsInItsBand) {
    const int rate = 48000;
    // The samples are copied, because the clip may be released when this statement ends.
    auto s = content::MakeTyreSkidLoop(rate, 1.0f)->Samples();
    float band = 0, low = 0;
    // Both scans try 31 frequencies, so neither maximum gains from having more candidates.
    for (float hz = 900; hz <= 1200; hz += 10) band = std::max(band, Tone(s, hz, rate));
    for (float hz = 100; hz <= 400; hz += 10) low = std::max(low, Tone(s, hz, rate));
    EXPECT_GT(band, 5 * low);
}

TEST(CarSounds, ByName) {
    for (const auto& name : content::CarSoundNames()) {
        auto clip = content::MakeCarSound(name, 22050);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->Name(), name);
    }
    EXPECT_EQ(content::MakeCarSound("Horn", 22050), nullptr);
}

}  // namespace
