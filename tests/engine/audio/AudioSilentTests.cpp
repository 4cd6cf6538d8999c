/*
 * Checks how audio behaves without audible output. The device tests build an AudioModule directly
 * and look at the log or at what reached stderr. The fixture tests use a silent module, where
 * sources end by engine time, so RunFor moves their clocks instead of rendered samples. The last
 * test covers the sample shapes that AudioClip::FromSamples refuses.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "AudioTestFixture.h"
#include "engine/core/Log.h"

using namespace audiotest;
using engine::AudioListener;
using engine::AudioModule;
using engine::AudioOutput;

namespace {

class SilentAudioFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        audio = AudioModule::CreateSilent();
        engine->AddModule(audio.get(), 100);
    }
    // The engine was given a raw pointer, so the module is taken off the engine before it is
    // freed. The free comes last, after the base teardown.
    void TearDown() override {
        engine->RemoveModule(audio.get());
        EngineFixture::TearDown();
        audio.reset();
    }
    engine::AudioSource* MakeSource(float clipSeconds) {
        auto* s = engine::SceneNode::Create("S")->AddComponent<engine::AudioSource>();
        s->PlayOnAwake = false;
        s->Clip = Sine(440, clipSeconds);
        return s;
    }
    std::unique_ptr<AudioModule> audio;
};

TEST(AudioDevice, NullDeviceRunsSilentAndSaysSoOnce) {
    engine::Log::SetEcho(false);
    // Clears earlier messages, so the count of 1 below belongs to this module alone.
    engine::Log::Reset();
    ::setenv("WP_AUDIO", "null", 1);
    {
        // The variable is set before the module is built and cleared only after it is gone, so its
        // whole life runs on the null device.
        AudioModule m;
        EXPECT_EQ(m.Output(), AudioOutput::Silent);
        EXPECT_TRUE(m.RenderSamples(128).empty());
    }
    ::unsetenv("WP_AUDIO");
    EXPECT_EQ(engine::Log::CountContaining("No sound device: running silent"), 1);
}

// Looking for the default device prints nothing of the sound libraries' own to the console (on a
// machine without a sound card they used to print a dozen lines); the game's log says the rest.
TEST(AudioDevice, OpeningTheDefaultDeviceKeepsTheConsoleQuiet) {
    // Keeps the engine's own log lines out of the captured output, which must stay empty.
    engine::Log::SetEcho(false);
    std::fflush(stderr);
    // Redirects at descriptor level, because native libraries can write to descriptor 2 without
    // going through a C++ stream. The duplicate keeps the real stderr for restoring it.
    const int saved = ::dup(2);
    // mkstemp writes the final name over the X characters, so this has to be a writable array.
    char path[] = "/tmp/wp-audio-stderr-XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::dup2(fd, 2);
    {
        AudioModule m;
        (void)m.Output();
    }
    // Text still buffered has to reach the file before descriptor 2 is switched back, or it would
    // miss the check.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    ::lseek(fd, 0, SEEK_SET);
    std::string printed;
    char buf[512];
    // read gives 0 at the end of the file and -1 on an error; either one ends the loop.
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) printed.append(buf, static_cast<size_t>(n));
    ::close(fd);
    ::unlink(path);
    EXPECT_EQ(printed, "");
}

TEST_F(SilentAudioFixture, IsPlayingTimesOutByClipLengthAndPitch) {
    struct Case {
        float Pitch;
        bool Loop;
        float RunSeconds;
        bool Playing;
    };
    // A 0.5 s clip lasts 0.5 / pitch. Pitch 1 is still playing at 0.4 s and done at 0.6 s; pitch 2
    // ends at 0.25 s, between the 0.2 s and 0.3 s rows. The looping row runs for four clip
    // lengths.
    const Case cases[] = {
        {1, false, 0.4f, true}, {1, false, 0.6f, false}, {2, false, 0.2f, true},
        {2, false, 0.3f, false}, {1, true, 2.0f, true},
    };
    for (const auto& c : cases) {
        auto* s = MakeSource(0.5f);
        s->Pitch = c.Pitch;
        s->Loop = c.Loop;
        s->Play();
        RunFor(c.RunSeconds);
        EXPECT_EQ(s->IsPlaying(), c.Playing) << "pitch " << c.Pitch << " loop " << c.Loop << " after " << c.RunSeconds;
        engine::SceneNode::Destroy(s->Node());
        Tick();
    }
}

TEST_F(SilentAudioFixture, ListenerPauseHoldsTheClockUnlessIgnored) {
    auto* held = MakeSource(0.5f);
    auto* free = MakeSource(0.5f);
    free->IgnoreListenerPause = true;
    held->Play();
    free->Play();
    AudioListener::SetPause(true);
    // Twice the clip length: the source that ignores the pause runs out, while the held one has
    // used none of its 0.5 s.
    RunFor(1.0);
    EXPECT_TRUE(held->IsPlaying());
    EXPECT_FALSE(free->IsPlaying());
    AudioListener::SetPause(false);
    RunFor(0.4);
    EXPECT_TRUE(held->IsPlaying());
    // The held clock now stands at 0.4 + 0.2 = 0.6 s, past the clip's end.
    RunFor(0.2);
    EXPECT_FALSE(held->IsPlaying());
}

TEST_F(SilentAudioFixture, OneShotTimesOutToo) {
    auto* s = MakeSource(0.5f);
    s->PlayOneShot(Sine(440, 0.2f));
    RunFor(0.1);
    EXPECT_TRUE(s->IsPlaying());
    RunFor(0.2);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(SilentAudioFixture, PlayClipAtPointDestroysItsNodeWhenDone) {
    auto* src = engine::AudioSource::PlayClipAtPoint(Sine(440, 0.2f), {3, 0, 4}, 0.8f);
    ASSERT_NE(src, nullptr);
    // The Ref turns false once the node is destroyed, so the checks below never touch a dead
    // pointer.
    engine::Ref<engine::SceneNode> node(src->Node());
    EXPECT_EQ(node->Position(), engine::Vec3(3, 0, 4));
    EXPECT_EQ(src->SpatialBlend, 1.0f);
    RunFor(0.1);
    EXPECT_TRUE(node);
    RunFor(0.2);
    EXPECT_FALSE(node);
}

TEST(AudioClipMake, RejectsBadShapes) {
    engine::Log::SetEcho(false);
    // Three samples cannot fill whole frames of two channels.
    EXPECT_EQ(engine::AudioClip::FromSamples({0, 0, 0}, 2, 48000), nullptr);
    EXPECT_EQ(engine::AudioClip::FromSamples({0, 0}, 3, 48000), nullptr);
    EXPECT_EQ(engine::AudioClip::FromSamples({0, 0}, 1, 0), nullptr);
    // 96000 samples over 2 channels make 48000 frames, which last 1 s at 48000 Hz.
    auto c = engine::AudioClip::FromSamples(std::vector<float>(96000, 0.0f), 2, 48000);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Frames(), 48000u);
    EXPECT_FLOAT_EQ(c->Length(), 1.0f);
}

}  // namespace
