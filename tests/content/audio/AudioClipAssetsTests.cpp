#include <gtest/gtest.h>

#include "content/audio/AudioClipAssets.h"
#include "content/audio/CarSounds.h"
#include "engine/data/AssetDatabase.h"

namespace {

TEST(AudioClipAssets, SynthesisedSoundsLoadByKey) {
    content::RegisterAudioClips();
    engine::AssetDatabase::ClearCache();
    for (const auto& name : content::CarSoundNames()) {
        auto clip = engine::AssetDatabase::Load<engine::AudioClip>("sounds/" + name);
        ASSERT_TRUE(clip) << clip.Error();
        EXPECT_EQ(clip.Value()->Name(), name);
        EXPECT_EQ(clip.Value()->SampleRate(), content::AssetClipSampleRate);
    }
    auto again = engine::AssetDatabase::Load<engine::AudioClip>("sounds/Impact");
    auto first = engine::AssetDatabase::Load<engine::AudioClip>("sounds/Impact");
    EXPECT_EQ(again.Value().get(), first.Value().get());  // cached, not rebuilt

    auto missing = engine::AssetDatabase::Load<engine::AudioClip>("sounds/Horn");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.Error().find("sounds/Horn"), std::string::npos) << missing.Error();
    engine::AssetDatabase::ClearCache();
}

}  // namespace
