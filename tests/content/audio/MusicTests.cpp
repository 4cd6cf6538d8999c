#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "content/audio/Music.h"

namespace {

// Covers from up to but not including to. An empty range gives 0, since the divisor is at least 1.
float Rms(const std::vector<float>& s, size_t from, size_t to) {
    double e = 0;
    for (size_t i = from; i < to; ++i) e += double(s[i]) * s[i];
    return static_cast<float>(std::sqrt(e / std::max<size_t>(1, to - from)));
}

TEST(Music, EveryPieceRunsAMinuteAtAHealthyLevelWithoutSilentStretches) {
    for (const auto& name : content::MusicPieceNames()) {
        // The transition is a short sting that would fail the one minute limit; it has its own
        // test.
        if (name == "Transition") continue;
        SCOPED_TRACE(name);
        auto clip = content::MusicLibrary::Get(name, true);
        ASSERT_NE(clip, nullptr);
        EXPECT_GE(clip->Length(), 60.0f);
        const auto& s = clip->Samples();
        EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return std::isfinite(v) && std::fabs(v) <= 0.9f; }));
        EXPECT_GT(Rms(s, 0, s.size()), 0.08f);
        // Every 4 s window of the piece has something playing (no holes in the arrangement).
        const size_t w = static_cast<size_t>(4 * clip->SampleRate());
        // The last second is left out, so a piece may fade away. A one-channel clip of 60 s is
        // checked in 14 windows, from 0 to 56 s.
        for (size_t at = 0; at + w <= s.size() - clip->SampleRate(); at += w) EXPECT_GT(Rms(s, at, at + w), 0.02f) << "at " << at;
    }
}

TEST(Music, TransitionIsAShortStingAndRenderingIsRepeatable) {
    auto sting = content::RenderMusic("Transition");
    ASSERT_NE(sting, nullptr);
    EXPECT_GT(sting->Length(), 2.0f);
    EXPECT_LT(sting->Length(), 8.0f);
    EXPECT_EQ(content::RenderMusic("Transition")->Samples(), sting->Samples());
    EXPECT_EQ(content::RenderMusic("Elevator"), nullptr);
    EXPECT_EQ(content::MusicLibrary::Get("Elevator", true), nullptr);
}

TEST(Music, SilentStandInLastsAsLongAsThePiece) {
    for (const auto& name : content::MusicPieceNames()) {
        auto stand = content::SilentMusic(name);
        ASSERT_NE(stand, nullptr) << name;
        EXPECT_NEAR(stand->Length(), content::MusicLibrary::Get(name, true)->Length(), 0.011f) << name;
        EXPECT_EQ(stand->Name(), name);
    }
    EXPECT_EQ(content::SilentMusic("Elevator"), nullptr);
}

TEST(Music, LibraryRendersOnceAndSharesThePiece) {
    auto a = content::MusicLibrary::Get("FreeRide2", true);
    // The order matters: the first call has already produced the piece, so this one must return
    // that same object although it passes false.
    auto b = content::MusicLibrary::Get("FreeRide2", false);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a.get(), b.get());
}

}  // namespace
