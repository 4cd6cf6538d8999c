/*
 * Drives an Animator on a small lamp scene and checks parameters, transitions, clip sampling and
 * playback speed. Use() gives the animator a fresh controller, and a test then moves time either
 * through whole frames with Tick() or directly with Advance() and Play(). Results are read from
 * the bulb's transform, the animated float and the log. The clip lasts one second and slides the
 * bulb by 10, so x is ten times the clip time.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Compares each axis by itself; a tolerance of 0 asks for exact equality.
void ExpectVec(const Vec3& got, const Vec3& want, float tol, const std::string& what = "") {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

// A lamp: "Bulb" slides x 0 -> 10 over 1 s, its emission goes 0 -> 4; "Off" holds it dark.
std::shared_ptr<AnimationClip> SlideClip(bool loop) {
    auto clip = std::make_shared<AnimationClip>();
    clip->Name = loop ? "SlideLoop" : "Slide";
    clip->Length = 1.0f;
    clip->Loop = loop;
    clip->AddPositionKey("Bulb", 0.0f, Vec3(0));
    clip->AddPositionKey("Bulb", 1.0f, Vec3(10, 0, 0));
    clip->AddRotationKey("Bulb", 0.0f, math::Euler(0, 0, 0));
    clip->AddRotationKey("Bulb", 1.0f, math::Euler(0, 90, 0));
    clip->AddFloatKey("Bulb", "Emission", 0.0f, 0.0f);
    // The key just added made the newest track, so back() is the emission track. Its curve is then
    // replaced as a whole, which drops that first key.
    FloatTrack& em = clip->FloatTracks.back();
    em.Curve = AnimationCurve::Linear(0, 0, 1, 4);
    return clip;
}

// No DefaultState is set, so the tests expect the animator to start in "Off", the state added
// first. "On" gets its way back to "Off" before the one to "Wobble".
std::shared_ptr<AnimatorController> LampController(bool loop) {
    auto off = std::make_shared<AnimationClip>();
    off->Name = "Off";
    // A single key has nothing to blend with, so it holds this pose at any time.
    off->AddPositionKey("Bulb", 0.0f, Vec3(0, -1, 0));
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("LightIsOn");
    c->AddFloat("Brightness", 0.5f);
    c->AddInt("Mode", 2);
    c->AddTrigger("Kicked");
    c->AddState("Off", off);
    c->AddState("On", SlideClip(loop));
    // "Wobble" has no clip and no way out, so a test that lands there stays there.
    c->AddState("Wobble", nullptr);
    c->AddBoolTransition("Off", "On", "LightIsOn", true);
    c->AddBoolTransition("On", "Off", "LightIsOn", false);
    AnimatorTransition kicked;
    kicked.To = "Wobble";
    kicked.Conditions.push_back({"Kicked", ConditionMode::If, 0});
    c->AddTransition("On", kicked);
    return c;
}

class AnimatorTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        // The base class comes first, as the scene nodes are created in the environment it sets
        // up.
        EngineFixture::SetUp();
        lamp = SceneNode::Create("Lamp");
        // The clips name their target "Bulb", which is found as a child of the animator's own
        // node.
        bulb = SceneNode::Create("Bulb", lamp);
        animator = lamp->AddComponent<Animator>();
    }
    // May be called again within a test. Parameters then return to their defaults, so LightIsOn
    // has to be set anew.
    void Use(bool loop) {
        controller = LampController(loop);
        animator->SetController(controller);
    }

    // Kept so that a second animator can be given the very same controller.
    std::shared_ptr<AnimatorController> controller;
    SceneNode* lamp = nullptr;
    SceneNode* bulb = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, StoresParametersByNameAndType) {
    Use(false);
    EXPECT_FALSE(animator->GetBool("LightIsOn"));
    EXPECT_FLOAT_EQ(animator->GetFloat("Brightness"), 0.5f);
    EXPECT_EQ(animator->GetInt("Mode"), 2);
    animator->SetBool("LightIsOn", true);
    animator->SetFloat("Brightness", 0.75f);
    animator->SetInt("Mode", -3);
    EXPECT_TRUE(animator->GetBool("LightIsOn"));
    EXPECT_FLOAT_EQ(animator->GetFloat("Brightness"), 0.75f);
    EXPECT_EQ(animator->GetInt("Mode"), -3);
    EXPECT_TRUE(animator->HasParameter("Kicked"));
    // Checked before the wrong calls below, to show that correct use logs no warning.
    EXPECT_EQ(Log::WarningCount(), 0);

    // A typo or a wrong type changes nothing and says so once.
    animator->SetBool("LightIsOnn", true);
    animator->SetBool("LightIsOnn", true);
    EXPECT_FALSE(animator->GetBool("LightIsOnn"));
    animator->SetFloat("Mode", 9.0f);
    EXPECT_EQ(animator->GetInt("Mode"), -3);
    // Two sets and one get used the misspelt name, yet only one line is logged.
    EXPECT_EQ(Log::CountContaining("LightIsOnn"), 1);
    EXPECT_EQ(Log::CountContaining("'Mode' has type int"), 1);

    // Another animator on the same controller keeps its own values.
    auto* other = SceneNode::Create("Lamp2")->AddComponent<Animator>();
    other->SetController(controller);
    EXPECT_FALSE(other->GetBool("LightIsOn"));
}

TEST_F(AnimatorTest, BoolTransitionsSwitchStatesDuringFrames) {
    Use(false);
    std::vector<std::string> entered;
    // The listener joins after the start state was set, so the list at the end holds only the two
    // later changes.
    animator->StateEntered.AddListener([&](std::string s) { entered.push_back(s); });
    Tick(3);
    EXPECT_EQ(animator->GetCurrentStateName(), "Off");
    ExpectVec(bulb->LocalPosition(), Vec3(0, -1, 0), 1e-6f, "off pose");

    animator->SetBool("LightIsOn", true);
    Tick(1);
    EXPECT_EQ(animator->GetCurrentStateName(), "On");
    EXPECT_EQ(animator->GetCurrentStateFullName(), "Base Layer.On");
    EXPECT_TRUE(animator->IsInState("Base Layer.On"));
    // The frame that takes the transition does not also advance the new clip; otherwise a 0.02 s
    // frame would already show x at 0.2.
    ExpectVec(bulb->LocalPosition(), Vec3(0), 1e-6f, "on pose starts at its first key");

    animator->SetBool("LightIsOn", false);
    Tick(1);
    EXPECT_EQ(animator->GetCurrentStateName(), "Off");
    EXPECT_EQ(entered, (std::vector<std::string>{"On", "Off"}));
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionThatUsesIt) {
    Use(false);
    animator->Play("On");
    // With LightIsOn false the transition to "Off" would be met too, and it was added before the
    // one that uses the trigger.
    animator->SetBool("LightIsOn", true);
    animator->SetTrigger("Kicked");
    // A trigger that is waiting reads as true through GetBool().
    EXPECT_TRUE(animator->GetBool("Kicked"));
    animator->Advance(0.1f);
    EXPECT_EQ(animator->GetCurrentStateName(), "Wobble");
    EXPECT_FALSE(animator->GetBool("Kicked"));
}

TEST_F(AnimatorTest, SamplesClampedAndLoopingClipsAtTimes) {
    // Gives the time played in seconds and the x expected then. At 3.2 s a loop is 0.2 into its
    // fourth pass, so x is 2, while a clip that does not loop stays at its last key, 10.
    struct Case {
        bool loop;
        float time;
        float x;
    } cases[] = {
        {false, 0.25f, 2.5f}, {false, 0.8f, 8.0f}, {false, 1.0f, 10.0f}, {false, 1.7f, 10.0f}, {false, 3.2f, 10.0f},
        {true, 0.25f, 2.5f},  {true, 0.8f, 8.0f},  {true, 1.25f, 2.5f},  {true, 1.7f, 7.0f},   {true, 3.2f, 2.0f},
    };
    for (const auto& c : cases) {
        Use(c.loop);
        animator->SetBool("LightIsOn", true);  // else the state machine leaves "On" at once
        ASSERT_TRUE(animator->Play("On"));
        // In 0.05 s steps, as frames would.
        int steps = static_cast<int>(c.time / 0.05f + 0.5f);
        for (int i = 0; i < steps; ++i) animator->Advance(0.05f);
        std::string what = (c.loop ? "loop t=" : "clamp t=") + std::to_string(c.time);
        EXPECT_NEAR(bulb->LocalPosition().x, c.x, 1e-3f) << what;
        // Emission runs to 4 while x runs to 10, hence the factor 0.4.
        EXPECT_NEAR(animator->GetAnimatedFloat("Emission", "Bulb"), c.x * 0.4f, 1e-3f) << what;
        // Normalised time keeps counting past 1 in both modes. It equals the seconds here because
        // the clip is one second long.
        EXPECT_NEAR(animator->NormalizedTime(), c.time, 1e-3f) << what;
    }
    // A loop that has run for a day still samples to the frame.
    Use(true);
    animator->SetBool("LightIsOn", true);
    // A single float could not hold this time well enough: near 86400 its steps are 1/128, so
    // 86400.3 would become 86400.297 and x would be 2.97, outside the tolerance.
    animator->Play("On", 86400.0f);
    animator->Advance(0.3f);
    EXPECT_NEAR(bulb->LocalPosition().x, 3.0f, 1e-3f);

    // Rotation blends spherically: halfway through the slide the bulb has turned 45 degrees.
    Use(false);
    animator->Play("On", 0.5f);
    EXPECT_NEAR(math::EulerAngles(bulb->LocalRotation()).y, 45.0f, 1e-3f);
}

TEST_F(AnimatorTest, PlayAcceptsFullNamesAndRejectsUnknownStates) {
    Use(false);
    EXPECT_TRUE(animator->Play("Base Layer.On", 0.3f));
    EXPECT_EQ(animator->GetCurrentStateName(), "On");
    EXPECT_NEAR(bulb->LocalPosition().x, 3.0f, 1e-4f);  // the pose follows Play at once
    EXPECT_FALSE(animator->Play("Jump"));
    // The layer part of the name counts as well: "On" exists, but not in that layer.
    EXPECT_FALSE(animator->Play("Other Layer.On"));
    // A refused Play() leaves the current state as it was.
    EXPECT_EQ(animator->GetCurrentStateName(), "On");
    EXPECT_EQ(Log::CountContaining("no state 'Jump'"), 1);
}

TEST_F(AnimatorTest, SpeedScalesPlaybackAndZeroFreezes) {
    Use(false);
    animator->SetBool("LightIsOn", true);
    animator->Play("On");
    animator->Speed = 0.5f;
    // 12 frames of 0.05 s at half speed move the clip by 0.3 s, so x is 3.
    Tick(12, 0.05f);  // 0.6 s of frames at half speed
    EXPECT_NEAR(bulb->LocalPosition().x, 3.0f, 1e-3f);

    animator->Speed = 0.0f;
    Tick(20, 0.05f);
    EXPECT_NEAR(bulb->LocalPosition().x, 3.0f, 1e-3f);
    EXPECT_NEAR(animator->StateTime(), 0.3f, 1e-4f);

    // A paused game (time scale 0) freezes it too.
    animator->Speed = 1.0f;
    Time::SetTimeScale(0.0f);
    Tick(20, 0.05f);
    EXPECT_NEAR(bulb->LocalPosition().x, 3.0f, 1e-3f);
    // The time scale is global, so it must go back to 1 for the steps below and for later tests.
    // Two frames then add 0.1 s, taking x from 3 to 4.
    Time::SetTimeScale(1.0f);
    Tick(2, 0.05f);
    EXPECT_NEAR(bulb->LocalPosition().x, 4.0f, 1e-3f);

    // A disabled animator does not run at all.
    animator->SetEnabled(false);
    Tick(4, 0.05f);
    EXPECT_NEAR(bulb->LocalPosition().x, 4.0f, 1e-3f);
}

TEST_F(AnimatorTest, ExitTimeTransitionWaitsForTheClipEnd) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Jump", SlideClip(false));
    c->AddState("Idle", nullptr);
    AnimatorTransition back;
    back.To = "Idle";
    back.HasExitTime = true;
    back.ExitTime = 1.0f;
    c->AddTransition("Jump", back);
    AnimatorTransition never;  // neither conditions nor exit time: ignored
    never.To = "Idle";
    c->AddTransition("Idle", never);
    // The start state must be named before SetController(), since the current state is read
    // straight after it.
    c->DefaultState = "Jump";
    animator->SetController(c);
    EXPECT_EQ(animator->GetCurrentStateName(), "Jump");
    // Nine steps reach 0.9 of the clip, just short of the exit time.
    for (int i = 0; i < 9; ++i) animator->Advance(0.1f);
    EXPECT_EQ(animator->GetCurrentStateName(), "Jump");
    // This goes to 1.05 rather than to exactly 1, so rounding in the sum cannot decide whether the
    // exit time is reached.
    animator->Advance(0.15f);
    EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
    animator->Advance(0.1f);
    EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, FloatSinkReceivesTrackValuesAndAvatarIsKept) {
    Use(false);
    std::vector<std::pair<std::string, float>> got;
    animator->SetFloatSink([&](SceneNode& n, const std::string& prop, float v) { got.emplace_back(n.Name + "." + prop, v); });
    animator->Play("On", 0.5f);
    // Play() samples the pose once by itself, and the clip has one float track, so exactly one
    // value arrives without any Advance().
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, "Bulb.Emission");
    // Halfway along a curve from 0 to 4 the value is 2.
    EXPECT_NEAR(got[0].second, 2.0f, 1e-5f);

    EXPECT_EQ(animator->GetAvatar(), nullptr);
    animator->SetAvatar(std::make_shared<Avatar>(Avatar{"DriverAvatar", true}));
    ASSERT_NE(animator->GetAvatar(), nullptr);
    EXPECT_EQ(animator->GetAvatar()->Name, "DriverAvatar");
}

TEST_F(AnimatorTest, MissingOrDestroyedTargetsAreSkipped) {
    Use(false);
    // Sampling once makes the animator use the bulb while it is alive, so the next step meets a
    // target that has since gone.
    animator->Play("On", 0.5f);
    // The fixture's bulb pointer is invalid from here on and must not be read.
    SceneNode::Destroy(bulb);
    animator->Advance(0.1f);  // must not touch the dead node
    auto clip = std::make_shared<AnimationClip>();
    clip->Name = "Ghost";
    clip->AddPositionKey("Nowhere/Else", 0, Vec3(1));
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Ghost", clip);
    animator->SetController(c);
    animator->Advance(0.1f);
    // The second step meets the same missing path again, but the log must still hold one line
    // about it.
    animator->Advance(0.1f);
    EXPECT_EQ(Log::CountContaining("no node at 'Nowhere/Else'"), 1);
    ExpectVec(lamp->LocalPosition(), Vec3(0), 0, "the animator's own node is untouched");
}

}  // namespace
