/*
 * Checks the effect sounds and the engine voice loops by measuring their samples. Energy()
 * compares how strong two sounds are, and Period() finds how often an engine loop repeats, which
 * is then held against the cycle length worked out from VoiceRpm. The limits are relative or
 * loose, so a sound can be retuned as long as the order of the levels and the engine cycle hold.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "content/audio/EffectSounds.h"
#include "content/audio/EngineVoice.h"

namespace {

constexpr int Rate = 48000;

// This is a sum, not a mean, so a longer sound scores higher at the same level. Divide by the
// sample count to compare loudness alone.
double Energy(const std::vector<float>& s) {
    double e = 0;
    for (float v : s) e += double(v) * v;
    return e;
}

// Lag (in frames) of the strongest autocorrelation peak between minLag and maxLag.
size_t Period(const std::vector<float>& s, size_t minLag, size_t maxLag) {
    // The peak also returns at whole multiples of the true period, so the caller must pass a range
    // that holds just one of them. On a tie the shorter lag stays.
    size_t best = minLag;
    double bestValue = -1e30;
    const size_t n = s.size();
    for (size_t lag = minLag; lag <= maxLag; ++lag) {
        double sum = 0;
        for (size_t i = 0; i + lag < n; ++i) sum += double(s[i]) * s[i + lag];
        if (sum > bestValue) bestValue = sum, best = lag;
    }
    return best;
}

TEST(EffectSounds, EveryEffectIsAudibleBoundedAndLoopsWithoutAClick) {
    for (const auto& name : content::EffectSoundNames()) {
        SCOPED_TRACE(name);
        auto clip = content::MakeEffectSound(name, Rate);
        ASSERT_NE(clip, nullptr);
        const auto& s = clip->Samples();
        EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return std::isfinite(v) && std::fabs(v) <= 1.0f; }));
        // A mean energy of 1e-4 is an RMS level of 0.01.
        EXPECT_GT(Energy(s) / s.size(), 1e-4);
        if (content::IsLoopingEffect(name)) {
            std::vector<float> steps(s.size() - 1);
            for (size_t i = 1; i < s.size(); ++i) steps[i - 1] = std::fabs(s[i] - s[i - 1]);
            std::sort(steps.begin(), steps.end());
            EXPECT_LE(std::fabs(s.front() - s.back()), steps[steps.size() * 99 / 100]);
        } else {
            EXPECT_LT(std::fabs(s.back()), 0.01f);
        }
    }
    EXPECT_EQ(content::MakeEffectSound("Horn", Rate), nullptr);
}

TEST(EffectSounds, HarderBangsCarryMoreEnergyAndShardsGrowWithTheBreak) {
    auto e = [](const char* n) { return Energy(content::MakeEffectSound(n, Rate)->Samples()); };
    EXPECT_LT(e("BangLight"), e("BangMedium"));
    EXPECT_LT(e("BangMedium"), e("BangHard"));
    EXPECT_LT(e("GlassShardsEasy"), e("GlassShardsMedium"));
    EXPECT_LT(e("GlassShardsMedium"), e("GlassShardsHard"));
    EXPECT_LT(e("KnockLow"), e("KnockHigh"));
}

// The loops of one engine repeat with the same engine cycle (two crank turns), so a cross-fade
// never jumps in pitch; a different engine has its own.
TEST(EngineVoice, LevelsShareTheEngineCycleAndEnginesDiffer) {
    content::EngineCharacter four;  // 3200 rpm: 26.7 cycles a second
    // A cycle takes two turns, hence 120 and not 60. At 3200 rpm and 48000 Hz it lasts about 1800
    // frames.
    const size_t expected = static_cast<size_t>(Rate / (four.VoiceRpm / 120.0f));
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        auto clip = content::MakeEngineVoiceLoop(four, level, Rate);
        ASSERT_NE(clip, nullptr);
        // For 1800 frames the search runs from about 1260 to 2340, which shuts out half a cycle
        // (900) and two cycles (3600).
        size_t p = Period(clip->Samples(), expected * 7 / 10, expected * 13 / 10);
        EXPECT_NEAR(double(p), double(expected), expected * 0.01);
    }
    content::EngineCharacter eight = four;
    eight.Cylinders = 8;
    eight.VoiceRpm = 2600;
    // At 2600 rpm a cycle is about 2215 frames, well outside the 1 % allowed around the other
    // engine's 1800.
    const size_t expected8 = static_cast<size_t>(Rate / (eight.VoiceRpm / 120.0f));
    size_t p8 = Period(content::MakeEngineVoiceLoop(eight, 1, Rate)->Samples(), expected8 * 7 / 10, expected8 * 13 / 10);
    EXPECT_NEAR(double(p8), double(expected8), expected8 * 0.01);
    EXPECT_NE(content::MakeEngineVoiceLoop(eight, 1, Rate)->Samples(), content::MakeEngineVoiceLoop(four, 1, Rate)->Samples());

    // Shared per character; bad input is refused.
    EXPECT_EQ(content::EngineVoiceLoops(four, Rate)[2].get(), content::EngineVoiceLoops(four, Rate)[2].get());
    content::EngineCharacter none = four;
    none.Cylinders = 0;
    EXPECT_EQ(content::MakeEngineVoiceLoop(none, 0, Rate), nullptr);
    // Levels run from 0 to 2, so 3 is the first one refused.
    EXPECT_EQ(content::MakeEngineVoiceLoop(four, 3, Rate), nullptr);
}

TEST(EngineVoice, HighLevelIsBrighterThanLow) {
    content::EngineCharacter c;
    // Share of the energy above 2 kHz, from the first difference (a crude high-pass).
    auto bright = [&](int level) {
        auto s = content::MakeEngineVoiceLoop(c, level, Rate)->Samples();
        std::vector<float> d(s.size());
        for (size_t i = 1; i < s.size(); ++i) d[i] = s[i] - s[i - 1];
        // Dividing by the clip's own energy cancels loudness: doubling the samples multiplies both
        // energies by four and leaves the ratio alone.
        return Energy(d) / Energy(s);
    };
    EXPECT_LT(bright(0), bright(1));
    EXPECT_LT(bright(1), bright(2));
}

}  // namespace
