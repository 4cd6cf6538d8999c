/*
 * Loads the synthesised car and effect sounds through the asset database by key and checks their
 * name, sample rate and sharing, then the error for an unknown key. The cache is emptied at both
 * ends, so the clips are built during the test and none stay behind for the next one.
 */
#include <gtest/gtest.h>

#include "content/audio/AudioClipAssets.h"
#include "content/audio/CarSounds.h"
#include "content/audio/EffectSounds.h"
#include "engine/data/AssetDatabase.h"
#include "engine/types/EngineTypes.h"

namespace {

TEST(AudioClipAssets, SynthesisedSoundsLoadByKey) {
    engine::RegisterEngineTypes();
    content::RegisterAudioClips();
    engine::AssetDatabase::ClearCache();
    std::vector<std::string> names = content::CarSoundNames();
    // Both iterators must point into one list, so this relies on EffectSoundNames() returning the
    // same container on each call.
    names.insert(names.end(), content::EffectSoundNames().begin(), content::EffectSoundNames().end());
    for (const auto& name : names) {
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
