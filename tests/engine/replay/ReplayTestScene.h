/*
 * Supplies the small scene and the helpers the replay tests share. ReplayScene builds a body with
 * two children; a test calls Move to pose it for a frame number and then Sample to record that
 * state. PoseOf and SameBits let the tests compare poses without any tolerance.
 */
#pragma once
#include <cstring>
#include <memory>
#include <vector>

#include "engine/mesh/MeshHolder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/audio/AudioModule.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneNode.h"
#include "support/EngineFixture.h"

namespace replaytest {

// Builds a new mesh on every call, so denting one node's vertices leaves the others, and a fresh
// Quad used as reference, untouched.
inline engine::MeshPtr Quad() {
    auto m = std::make_shared<engine::Mesh>();
    m->Vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    m->Normals.assign(4, {0, 0, 1});
    m->SubMeshes = {{{0, 1, 2, 0, 2, 3}}};
    return m;
}

/// A drawn node with its own mesh, under `parent`.
inline engine::SceneNode* Drawn(const char* name, engine::SceneNode* parent = nullptr) {
    auto* n = engine::SceneNode::Create(name, parent);
    auto* h = n->AddComponent<engine::MeshHolder>();
    h->SetSharedMesh(Quad());
    // The result is dropped here; tests fetch the mesh from the holder the same way when they edit
    // its vertices.
    h->GetMesh();
    n->AddComponent<engine::MeshRenderer>();
    return n;
}

// Compares member by member, so padding between the members plays no part. Unlike ==, it tells 0
// from -0.
inline bool SameBits(const engine::ReplayPose& a, const engine::ReplayPose& b) {
    return std::memcmp(&a.Position, &b.Position, sizeof a.Position) == 0 &&
           std::memcmp(&a.Rotation, &b.Rotation, sizeof a.Rotation) == 0 &&
           std::memcmp(&a.Scale, &b.Scale, sizeof a.Scale) == 0;
}
inline engine::ReplayPose PoseOf(const engine::SceneNode* n) {
    return {n->LocalPosition(), n->LocalRotation(), n->LocalScale()};
}

/// A car-like body with a wheel and a panel moving along a curve, sampled every 1/60 s.
class ReplayScene : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        body = Drawn("Body");
        wheel = Drawn("Wheel", body);
        panel = Drawn("Panel", body);
    }
    // The pose depends on the frame number alone; at frame 60, t is 1 and the body stands at x
    // 7.3. The panel gets no motion of its own and is carried along by the body.
    void Move(int frame) {
        float t = frame / 60.0f;
        body->SetPosition({t * 7.3f, std::sin(t * 3.1f), 0.1f * t * t});
        body->SetRotation(engine::math::Euler({t * 40, t * 91, 0}));
        wheel->SetLocalRotation(engine::math::Euler({t * 700, 0, 0}));
    }
    void Sample(float dt = 1.0f / 60.0f) {
        recorder.Sample(*engine->ActiveScene(), dt, 0, 1, {});
    }
    engine::ReplayRecorder recorder;
    engine::SceneNode* body = nullptr;
    engine::SceneNode* wheel = nullptr;
    engine::SceneNode* panel = nullptr;
};

}  // namespace replaytest
