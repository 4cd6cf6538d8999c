/*
 * Checks recording and playback of a moving scene: what lands in which frame, and what the nodes
 * look like while a past moment is shown. The tests move or change the inherited scene and call
 * Sample once per frame, then either inspect the recorder's buffer or open a ReplayPlayer on it.
 * The player poses the live nodes themselves, so Show has to be undone by RestoreLive or Close
 * before the game may look at them again.
 */
#include <cmath>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "ReplayTestScene.h"
#include "engine/replay/ReplayPlayer.h"

using namespace engine;
using replaytest::PoseOf;
using replaytest::SameBits;

namespace {

class Replay : public replaytest::ReplayScene {
protected:
    // The position in the list is the slot number, which is how the player matches recorded slots
    // to live nodes. It has to be called after recording, because nodes spawned on the way add
    // slots.
    std::vector<SceneNode*> Nodes() const {
        std::vector<SceneNode*> n(recorder.Buffer().Slots.size());
        for (uint32_t i = 0; i < n.size(); ++i) n[i] = recorder.SlotNode(i);
        return n;
    }
};

TEST_F(Replay, ShowsEachChosenMomentBitForBitAndPutsTheLiveStateBack) {
    std::map<int, ReplayPose> bodyAt, wheelAt;
    std::map<int, Vec3> wheelWorldAt;
    Mesh* panelMesh = panel->GetComponent<MeshHolder>()->GetMesh();
    auto* panelRenderer = panel->GetComponent<MeshRenderer>();
    const Vec3 undented = panelMesh->Vertices[2];
    for (int f = 0; f < 120; ++f) {
        Move(f);
        if (f == 80) {  // a dent
            panelMesh->Vertices[2] += Vec3(0, -0.3f, 0.2f);
            panelMesh->Normals[2] = glm::normalize(Vec3(0, 1, 1));
            panelMesh->MarkChanged();
        }
        if (f == 90) panelRenderer->SetEnabled(false);  // broken off, like glass
        // The expected values are noted after the move and before Sample, so they describe exactly
        // the state that is recorded as frame f.
        bodyAt[f] = PoseOf(body);
        wheelAt[f] = PoseOf(wheel);
        wheelWorldAt[f] = wheel->Position();
        Sample();
    }
    const ReplayPose liveBody = PoseOf(body);
    const std::vector<Vec3> liveVertices = panelMesh->Vertices;

    ReplayPlayer player;
    ASSERT_TRUE(player.Open(recorder.Buffer(), Nodes(), true));
    ASSERT_EQ(player.FrameCount(), 120u);
    // Frames 10, 57 and 3 lie before both changes, 85 between the dent at 80 and the break at 90,
    // and 100 and 119 after both. Jumping backwards shows that the dent is taken out again as well
    // as put in.
    for (int f : {100, 10, 57, 85, 3, 119}) {  // back and forth across the dent and the break
        SCOPED_TRACE(f);
        player.SeekFrame(static_cast<size_t>(f));
        player.Show();
        EXPECT_TRUE(SameBits(PoseOf(body), bodyAt[f]));
        EXPECT_TRUE(SameBits(PoseOf(wheel), wheelAt[f]));
        Vec3 w = wheel->Position();
        // Comparing bytes admits no tolerance: the wheel's world position, worked out from body
        // and wheel together, must come out exactly as it did live.
        EXPECT_EQ(std::memcmp(&w, &wheelWorldAt[f], sizeof w), 0);
        EXPECT_EQ(panelMesh->Vertices[2] == undented, f < 80);
        EXPECT_EQ(panelRenderer->IsDrawable(), f < 90);
        player.RestoreLive();
        EXPECT_TRUE(SameBits(PoseOf(body), liveBody)) << "the game must see the live pose between drawings";
    }
    player.Close();
    EXPECT_TRUE(SameBits(PoseOf(body), liveBody));
    EXPECT_EQ(panelMesh->Vertices, liveVertices);
    EXPECT_EQ(panelRenderer->Override, MeshRenderer::DrawOverride::None);
    // The live renderer was disabled at frame 90, so putting the live state back leaves it hidden.
    EXPECT_FALSE(panelRenderer->IsDrawable());
}

// Most frames only look at the nodes that moved; every other kind of change must still land in
// the frame it happened in, with nothing moving at all.
TEST_F(Replay, ChangesOtherThanMovesAreRecordedInTheirFrameWhileNothingMoves) {
    auto* renderer = panel->GetComponent<MeshRenderer>();
    Mesh* mesh = panel->GetComponent<MeshHolder>()->GetMesh();
    // These frames take up the first appearance of the nodes, so that the still frames checked
    // below have nothing left to report.
    for (int f = 0; f < 5; ++f) Sample();
    // The slot is looked up once at the start, while the panel still exists; the last step
    // destroys it.
    const uint32_t slot = static_cast<uint32_t>(recorder.SlotOf(panel));
    // The steps build on one another: the panel is shown again before the later changes, needs its
    // parent until it comes off, and can be destroyed only at the very end.
    const struct {
        const char* What;
        std::function<void()> Do;
        std::function<bool(const ReplayFrame&)> Seen;
    } steps[] = {
        {"hidden", [&] { panel->SetActive(false); },
         [&](const ReplayFrame& f) { return !f.Looks.empty() && f.Looks[0].Slot == slot && !f.Looks[0].Look.Drawn; }},
        {"shown", [&] { panel->SetActive(true); },
         [&](const ReplayFrame& f) { return !f.Looks.empty() && f.Looks[0].Look.Drawn; }},
        {"lamp on", [&] { renderer->SetPropertyBlockColor("_EmissionColor", Color(1, 0.5f, 0)); },
         [&](const ReplayFrame& f) { return !f.Looks.empty() && f.Looks[0].Look.Tint.g == 0.5f; }},
        {"dented", [&] {
             mesh->Vertices[1].y -= 0.2f;
             mesh->MarkChanged();
         },
         [&](const ReplayFrame& f) { return f.Meshes.size() == 1 && f.Meshes[0].Slot == slot; }},
        {"moved alone", [&] { panel->SetLocalPosition({0, 0.25f, 0}); },
         [&](const ReplayFrame& f) { return f.Poses.size() == 1 && f.Poses[0].Slot == slot; }},
        {"came off", [&] { panel->SetParent(nullptr); },
         [&](const ReplayFrame& f) { return !f.Looks.empty() && f.Looks[0].Look.Parent == -1; }},
        {"destroyed", [&] {
             SceneNode::Destroy(panel);
             // Destroy is followed by a tick so that the removal has been carried out before the
             // next Sample.
             Tick(1);
         },
         [&](const ReplayFrame& f) { return !f.Looks.empty() && !f.Looks[0].Look.Exists; }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.What);
        // A sample with no change comes before every step, so whatever the following frame holds
        // was caused by that step alone.
        Sample();
        ASSERT_TRUE(recorder.Buffer().Frames.back().Looks.empty() && recorder.Buffer().Frames.back().Poses.empty())
            << "a still frame must record nothing";
        step.Do();
        Sample();
        EXPECT_TRUE(step.Seen(recorder.Buffer().Frames.back()));
    }
}

TEST_F(Replay, PlaysAtTheChosenSpeedAndStopsAtTheEnd) {
    for (int f = 0; f < 120; ++f) {
        Move(f);
        Sample(1.0f / 64);  // exact in binary, so 0.25 s is exactly frame 16
    }
    ReplayPlayer player;
    ASSERT_TRUE(player.Open(recorder.Buffer(), Nodes(), true));
    player.Seek(0);
    player.Speed = 0.25f;
    player.Advance(1.0);
    // One real second at quarter speed advances the recording by 0.25 s, and 0.25 times 64 is
    // frame 16. With steps of 1/60 s, rounding in float could tip the result into the neighbouring
    // frame.
    EXPECT_NEAR(player.Time(), 0.25, 1e-9);
    EXPECT_EQ(player.Frame(), 16u);
    player.Paused = true;
    player.Advance(1.0);
    EXPECT_EQ(player.Frame(), 16u);
    player.Paused = false;
    player.Speed = 1;
    // The recording lasts 119/64 s, about 1.86 s, so 10 s runs far past its end and must stop at
    // the last frame, number 119.
    player.Advance(10.0);
    EXPECT_EQ(player.Frame(), 119u);
    EXPECT_TRUE(player.Paused) << "the end of the recording holds still";
}

TEST_F(Replay, KeepsOnlyTheLastSecondsWithTheOldestFrameAsItWas) {
    recorder.Seconds = 1;
    std::map<int, ReplayPose> bodyAt;
    size_t bytesEarly = 0;
    for (int f = 0; f < 600; ++f) {
        Move(f);
        bodyAt[f] = PoseOf(body);
        Sample();
        // By now 150 frames, or 2.5 s, have gone into a buffer of one second. It has long been
        // full, which makes its size a fair measure for the end of the run.
        if (f == 149) bytesEarly = recorder.Bytes();
    }
    const ReplayBuffer& b = recorder.Buffer();
    EXPECT_LE(b.Duration(), 1.0 + 1e-9);
    const int kept = static_cast<int>(b.Frames.size());
    EXPECT_TRUE(kept == 60 || kept == 61) << kept;  // 60 steps of 1/60 s in float may come out a hair over 1 s
    auto first = b.StateAt(0);
    int32_t slot = recorder.SlotOf(body);
    ASSERT_GE(slot, 0);
    // With 61 frames kept, the oldest is frame 539. Its state must include all that the dropped
    // frames had changed, because frames hold only differences and the base has to be carried
    // forward when they go.
    EXPECT_TRUE(SameBits(first[slot].Pose, bodyAt[600 - kept]));
    EXPECT_LE(recorder.Bytes(), bytesEarly + bytesEarly / 10) << "memory must not grow once the buffer is full";
}

TEST_F(Replay, NodesShowOnlyWhileTheyExisted) {
    SceneNode* prop = nullptr;
    for (int f = 0; f < 60; ++f) {
        Move(f);
        if (f == 30) prop = replaytest::Drawn("Prop");
        Sample();
    }
    ReplayPlayer player;
    ASSERT_TRUE(player.Open(recorder.Buffer(), Nodes(), true));
    auto* r = prop->GetComponent<MeshRenderer>();
    player.SeekFrame(10);
    player.Show();
    EXPECT_FALSE(r->IsDrawable()) << "not spawned yet at that moment";
    player.SeekFrame(40);
    // Shown without a RestoreLive in between: the second moment must replace the hiding left by
    // the first.
    player.Show();
    EXPECT_TRUE(r->IsDrawable());
    player.Close();
    EXPECT_TRUE(r->IsDrawable());
}

}  // namespace
