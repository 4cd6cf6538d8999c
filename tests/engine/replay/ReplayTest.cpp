#include <cmath>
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
    for (int f : {100, 10, 57, 85, 3, 119}) {  // back and forth across the dent and the break
        SCOPED_TRACE(f);
        player.SeekFrame(static_cast<size_t>(f));
        player.Show();
        EXPECT_TRUE(SameBits(PoseOf(body), bodyAt[f]));
        EXPECT_TRUE(SameBits(PoseOf(wheel), wheelAt[f]));
        Vec3 w = wheel->Position();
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
    EXPECT_FALSE(panelRenderer->IsDrawable());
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
    EXPECT_NEAR(player.Time(), 0.25, 1e-9);
    EXPECT_EQ(player.Frame(), 16u);
    player.Paused = true;
    player.Advance(1.0);
    EXPECT_EQ(player.Frame(), 16u);
    player.Paused = false;
    player.Speed = 1;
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
        if (f == 149) bytesEarly = recorder.Bytes();
    }
    const ReplayBuffer& b = recorder.Buffer();
    EXPECT_LE(b.Duration(), 1.0 + 1e-9);
    const int kept = static_cast<int>(b.Frames.size());
    EXPECT_TRUE(kept == 60 || kept == 61) << kept;  // 60 steps of 1/60 s in float may come out a hair over 1 s
    auto first = b.StateAt(0);
    int32_t slot = recorder.SlotOf(body);
    ASSERT_GE(slot, 0);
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
    player.Show();
    EXPECT_TRUE(r->IsDrawable());
    player.Close();
    EXPECT_TRUE(r->IsDrawable());
}

}  // namespace
