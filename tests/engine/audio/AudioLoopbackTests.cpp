/*
 * Plays generated sine clips through the engine's audio path and measures the mixed stereo samples
 * that a loopback device hands back. A test sets up a source, calls Tick to run an engine frame,
 * then pulls samples with Render and judges them by level (Rms) and pitch (Frequency). Playback
 * time moves with the rendered samples, so the amount rendered decides where a clip stands.
 * Listener pause and volume are static state shared by the sources of a test, which is why some
 * sources opt out of them.
 */
#include <gtest/gtest.h>

#include "AudioTestFixture.h"

using namespace audiotest;
using engine::AudioListener;
using engine::Vec3;

namespace {

TEST_F(AudioFixture, PitchScalesTheHeardFrequency) {
    // The expected pitch is 440 Hz times the factor: 440 * 1.5 = 660 and 440 * 0.5 = 220.
    const std::pair<float, float> cases[] = {{1.0f, 440.0f}, {1.5f, 660.0f}, {0.5f, 220.0f}};
    auto clip = Sine(440, 2.0f);
    for (auto [pitch, expected] : cases) {
        auto* s = MakeSource(clip);
        s->Pitch = pitch;
        s->Play();
        Tick();
        auto left = Channel(Render(0.25f), 0);
        EXPECT_NEAR(Frequency(left), expected, 2.0f) << "pitch " << pitch;
        EXPECT_GT(Rms(left), 0.05f);
        // The old source must leave the mix before the next case starts. Two tones at once would
        // spoil the zero crossings that Frequency counts.
        engine::SceneNode::Destroy(s->Node());
        Tick();
    }
}

TEST_F(AudioFixture, ListenerPauseSilencesAllButIgnoringSources) {
    auto* normal = MakeSource(Sine(440, 2.0f));
    normal->Play();
    Tick();
    Render(0.1f);
    AudioListener::SetPause(true);
    Tick();
    EXPECT_LT(Rms(Channel(Render(0.1f), 0)), 1e-4f);
    EXPECT_TRUE(normal->IsPlaying());  // held, not stopped
    float heldAt = normal->Time();

    auto* ignoring = MakeSource(Sine(880, 2.0f));
    ignoring->IgnoreListenerPause = true;
    ignoring->Play();
    Tick();
    auto left = Channel(Render(0.2f), 0);
    EXPECT_GT(Rms(left), 0.05f);
    EXPECT_NEAR(Frequency(left), 880.0f, 2.0f);  // only the ignoring source is heard
    // 0.2 s were rendered since heldAt was read, so a running clock would miss this 1 ms tolerance
    // by far.
    EXPECT_NEAR(normal->Time(), heldAt, 1e-3f);

    AudioListener::SetPause(false);
    Tick();
    Render(0.1f);
    EXPECT_NEAR(normal->Time(), heldAt + 0.1f, 0.02f);  // resumed where it was
}

TEST_F(AudioFixture, GlobalVolumeScalesAllButIgnoringSources) {
    auto* normal = MakeSource(Sine(440, 3.0f));
    normal->Play();
    Tick();
    // The later checks compare against this level, so they need no assumption about the mixer's
    // absolute gain.
    float full = Rms(Channel(Render(0.2f), 0));
    AudioListener::SetVolume(0.5f);
    // There is no Tick before this: the new volume has to reach the device without an engine
    // frame. Settle only renders past the gain ramp, which would otherwise blur the ratio.
    Settle();
    float half = Rms(Channel(Render(0.2f), 0));
    EXPECT_NEAR(half / full, 0.5f, 0.02f);

    AudioListener::SetVolume(0);
    Tick();
    Settle();
    EXPECT_LT(Rms(Channel(Render(0.2f), 0)), 1e-4f);
    EXPECT_TRUE(normal->IsPlaying());

    auto* ignoring = MakeSource(Sine(880, 3.0f));
    ignoring->IgnoreListenerVolume = true;
    ignoring->Play();
    Tick();
    auto left = Channel(Render(0.2f), 0);
    // The global volume is still 0 here. A sine's RMS depends on its amplitude and not its
    // frequency, so the 880 Hz tone can be held against the 440 Hz reference.
    EXPECT_NEAR(Rms(left), full, full * 0.05f);
    EXPECT_NEAR(Frequency(left), 880.0f, 2.0f);
}

TEST_F(AudioFixture, OneShotEndsAndIsPlayingTurnsFalse) {
    // The source has no clip of its own; PlayOneShot brings the one it plays.
    auto* s = MakeSource(nullptr);
    s->PlayOneShot(Sine(440, 0.1f), 1.0f);
    EXPECT_TRUE(s->IsPlaying());
    Tick();
    EXPECT_GT(Rms(Channel(Render(0.05f), 0)), 0.05f);
    EXPECT_TRUE(s->IsPlaying());
    // With the 0.05 s rendered above this makes 0.15 s, past the end of the 0.1 s clip. The Tick
    // then gives the engine a frame to take the finished voice away.
    Render(0.1f);
    Tick();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_LT(Rms(Channel(Render(0.05f), 0)), 1e-4f);
    EXPECT_TRUE(s->OneShots().empty());  // its device voice was given back
}

TEST_F(AudioFixture, OneShotPlaysOverTheClipWithoutStoppingIt) {
    auto* s = MakeSource(Sine(440, 2.0f));
    s->Loop = true;
    s->Play();
    s->PlayOneShot(Sine(880, 0.05f));
    Tick();
    // Outlasts the 0.05 s one-shot, so the next render should hold only the looping 440 Hz clip.
    Render(0.2f);
    Tick();
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(Frequency(Channel(Render(0.2f), 0)), 440.0f, 2.0f);
}

// One row of the panning table: source position, listener turn about the Y axis, blend, and the
// side that must come out louder.
struct PanCase {
    Vec3 SourcePos;
    float ListenerYaw;  // degrees
    float Blend;
    int LouderChannel;  // -1 none, 0 left, 1 right
};

TEST_F(AudioFixture, SpatialBlendPansTowardTheSourceSide) {
    auto* ears = engine::SceneNode::Create("Camera");
    ears->AddComponent<AudioListener>();
    const PanCase cases[] = {
        {{10, 0, 0}, 0, 1, 1},    // right of the listener
        {{-10, 0, 0}, 0, 1, 0},   // left
        {{10, 0, 0}, 180, 1, 0},  // the listener turned round: now on its left
        {{10, 0, 0}, 0, 0, -1},   // 2-D: centred
    };
    auto clip = Sine(440, 2.0f);
    for (const auto& c : cases) {
        ears->SetRotation(engine::math::Euler(0, c.ListenerYaw, 0));
        auto* s = MakeSource(clip, c.SourcePos);
        s->SpatialBlend = c.Blend;
        // The sources stand up to 10 units away, far inside this limit.
        s->MaxDistance = 1000;
        s->Play();
        Tick();
        auto out = Render(0.2f);
        float l = Rms(Channel(out, 0)), r = Rms(Channel(out, 1));
        SCOPED_TRACE(testing::Message() << "pos x " << c.SourcePos.x << " yaw " << c.ListenerYaw << " blend " << c.Blend
                                        << ": L " << l << " R " << r);
        // Guards the centred case: with both channels silent, l and r would be equal and the
        // balance check would pass without any sound.
        ASSERT_GT(l + r, 1e-3f);
        if (c.LouderChannel == 1) {
            EXPECT_GT(r, 2 * l);
        } else if (c.LouderChannel == 0) {
            EXPECT_GT(l, 2 * r);
        } else {
            EXPECT_NEAR(l, r, 0.02f * (l + r));
        }
        engine::SceneNode::Destroy(s->Node());
        Tick();
    }
}

TEST_F(AudioFixture, DistanceFallsOffFromMinDistanceAndFollowsTheNode) {
    auto clip = Sine(440, 3.0f);
    // Adds the squared levels of both channels, so the measure covers the whole output and not
    // just one side.
    auto power = [](const std::vector<float>& out) {
        float l = Rms(Channel(out, 0)), r = Rms(Channel(out, 1));
        return l * l + r * r;
    };
    auto* s = MakeSource(clip, {0, 0, 1});
    // At distance 1 the source is inside MinDistance 2, where the gain is not reduced yet. This
    // makes the first measurement the full-level reference.
    s->SpatialBlend = 1;
    s->MinDistance = 2;
    s->Play();
    Tick();
    float near = power(Render(0.2f));
    s->Node()->SetPosition({0, 0, 20});  // read again next frame
    Tick();
    Settle();
    float far = power(Render(0.2f));
    // The square root turns the power ratio back into an amplitude ratio. The near source counts
    // as if at 2, so 2 / 20 = 0.1.
    EXPECT_NEAR(std::sqrt(far / near), 0.1f, 0.01f);  // 2 m / 20 m
}

TEST_F(AudioFixture, PlayBeforeTheFirstFrameIsNotRestartedByPlayOnAwake) {
    auto* s = MakeSource(Sine(440, 2.0f));
    s->PlayOnAwake = true;
    s->Play();
    // Rendering ahead of the first Tick moves the clip to 0.3 s. If PlayOnAwake restarted it
    // during that Tick, Time would fall back to about 0.
    Render(0.3f);
    Tick();  // runs the start calls
    EXPECT_NEAR(s->Time(), 0.3f, 0.02f);
}

TEST_F(AudioFixture, PlayOnAwakeStartsAndDisablingStops) {
    auto* node = engine::SceneNode::Create("Radio");
    // Built by hand because MakeSource turns PlayOnAwake off, and this test relies on its default.
    auto* s = node->AddComponent<engine::AudioSource>();
    s->Clip = Sine(440, 1.0f);
    s->Loop = true;
    EXPECT_FALSE(s->IsPlaying());
    Tick();
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_GT(Rms(Channel(Render(0.1f), 0)), 0.05f);
    node->SetActive(false);
    // No Tick in between: deactivating the node must end playback at once, and activating it below
    // must start it just as directly.
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_LT(Rms(Channel(Render(0.1f), 0)), 1e-4f);
    node->SetActive(true);  // re-enabled: plays again
    EXPECT_TRUE(s->IsPlaying());
}

TEST_F(AudioFixture, SourcePauseAndStop) {
    auto* s = MakeSource(Sine(440, 2.0f));
    // This test runs no Tick at all, so play, pause, resume and stop each have to take effect in
    // the call itself.
    s->Play();
    Render(0.1f);
    s->Pause();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_LT(Rms(Channel(Render(0.1f), 0)), 1e-4f);
    s->UnPause();
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_GT(Rms(Channel(Render(0.1f), 0)), 0.05f);
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_LT(Rms(Channel(Render(0.1f), 0)), 1e-4f);
}

}  // namespace
