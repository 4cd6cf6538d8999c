/*
 * Checks how particles are emitted, aged and stopped, how trails gain and lose points, and how
 * both become quads in a sprite batch. The fixture adds a render module to the engine, and System
 * creates emitters that produce nothing by themselves, so the counts come only from what a test
 * emits or the rate it sets. Most tests move time forward with RunFor or Tick and then count what
 * is left. The batch test never advances the engine: it places particles and trail points by hand
 * and passes them straight to Build.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Effects : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        render = std::make_unique<RenderModule>(nullptr);
        // The engine gets a plain pointer; the fixture keeps ownership and must remove the module
        // before freeing it.
        engine->AddModule(render.get(), 100);
    }
    void TearDown() override {
        engine->RemoveModule(render.get());
        // The module is freed only after the base teardown, so it outlives whatever that teardown
        // destroys.
        EngineFixture::TearDown();
        render.reset();
    }
    ParticleSystem* System(const char* name, SceneNode* parent = nullptr) {
        auto* ps = SceneNode::Create(name, parent)->AddComponent<ParticleSystem>();
        // Both automatic sources are off: playing on awake and the steady rate.
        ps->PlayOnAwake = false;
        ps->EmissionRate = 0;
        return ps;
    }
    std::unique_ptr<RenderModule> render;
};

TEST_F(Effects, ParticlesLiveTheirLifetimeInScaledTime) {
    auto* ps = System("Sparks");
    ps->StartLifetime = 1.0f;
    ps->Emit(10);
    // Only the lifetime is overridden, so this one particle lives 3 s while the other ten live 1
    // s.
    ps->Emit(EmitParams{.StartLifetime = 3.0f});
    EXPECT_EQ(ps->ParticleCount(), 11u);
    RunFor(0.5);
    EXPECT_EQ(ps->ParticleCount(), 11u);
    Time::SetTimeScale(0);
    RunFor(2.0);
    EXPECT_EQ(ps->ParticleCount(), 11u) << "paused time does not age particles";
    Time::SetTimeScale(1);
    // Scaled age is now 0.5 + 0.6 = 1.1 s, past the ten short lives. The next 2 s bring it to 3.1
    // s and end the last one.
    RunFor(0.6);
    EXPECT_EQ(ps->ParticleCount(), 1u);
    RunFor(2.0);
    EXPECT_EQ(ps->ParticleCount(), 0u);
}

TEST_F(Effects, EmissionRateAndCap) {
    auto* ps = System("Smoke");
    ps->EmissionRate = 30;
    ps->StartLifetime = 10;
    ps->Play();
    EXPECT_TRUE(ps->IsPlaying());
    RunFor(1.0);
    // The tolerance of one allows for a particle falling on either side of the last frame.
    EXPECT_NEAR(static_cast<double>(ps->ParticleCount()), 30.0, 1.0);
    // Another second at 30 per second would reach about 60. With a 10 s lifetime nothing dies, so
    // only the cap can hold the count at 40.
    ps->MaxParticles = 40;
    RunFor(1.0);
    EXPECT_EQ(ps->ParticleCount(), 40u);
}

TEST_F(Effects, EmitParamsOverrideAndGravityPullsDown) {
    auto* ps = System("Debris");
    ps->GravityModifier = 1;
    ps->Emit(EmitParams{Vec3(1, 2, 3), Vec3(0, 0, 5), 0.25f, 4.0f, Color(1, 0, 0)});
    const Particle& p = ps->Particles()[0];
    EXPECT_EQ(p.Position, Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(p.StartSize, 0.25f);
    EXPECT_EQ(p.StartColor, Color(1, 0, 0));
    RunFor(1.0);
    // Read from the list again, because a reference taken before the run need not survive the
    // updates.
    const Particle& q = ps->Particles()[0];
    EXPECT_NEAR(q.Position.z, 8, 0.1);
    // One second of fall from y = 2 gives 2 - 4.905 = -2.905; the tolerance leaves room for
    // stepping the motion frame by frame.
    EXPECT_NEAR(q.Position.y, 2 - 0.5 * 9.81, 0.3);
    EXPECT_LT(ps->ParticleColor(q).a, 1.0f) << "fades over its life";
}

TEST_F(Effects, ConeEmitsAlongTheNodeForward) {
    auto* ps = System("Exhaust");
    ps->ConeAngle = 10;
    ps->StartSpeed = 4;
    ps->Node()->SetEulerAngles({0, 90, 0});  // forward is now +X
    ps->Emit(50);
    for (const Particle& p : ps->Particles()) {
        EXPECT_NEAR(glm::length(p.Velocity), 4, 1e-4);
        // Every speed is 4, so x / 4 is the cosine of the angle to +X. Half a degree of slack is
        // added to the 10 degree cone.
        EXPECT_GT(p.Velocity.x / 4, std::cos(10.5f * Deg2Rad));
    }
}

TEST_F(Effects, StopAndPlayReachChildren) {
    auto* parent = System("Crash");
    auto* child = System("Glass", parent->Node());
    for (auto* ps : {parent, child}) {
        ps->EmissionRate = 10;
        // 5 s is longer than the whole test, so no particle dies of age and a changed count can
        // only come from emitting or clearing.
        ps->StartLifetime = 5;
    }
    parent->Play();
    EXPECT_TRUE(child->IsPlaying());
    RunFor(0.5);
    size_t kept = child->ParticleCount();
    EXPECT_GT(kept, 0u);
    // With false, emission ends but live particles stay; with true, they are removed as well. Both
    // reach the child.
    parent->Stop(false);
    EXPECT_FALSE(child->IsPlaying());
    RunFor(0.5);
    EXPECT_EQ(child->ParticleCount(), kept) << "stopped: no new particles, old ones live on";
    parent->Stop(true);
    EXPECT_EQ(child->ParticleCount(), 0u);
    EXPECT_EQ(parent->ParticleCount(), 0u);
}

TEST_F(Effects, NonLoopingSystemStopsAfterItsDuration) {
    auto* ps = System("Burst");
    ps->Looping = false;
    ps->Duration = 0.5f;
    ps->Play();
    RunFor(0.6);
    EXPECT_FALSE(ps->IsPlaying());
}

TEST_F(Effects, TrailPointsExpireAndClear) {
    auto* node = SceneNode::Create("Car");
    auto* trail = node->AddComponent<TrailRenderer>();
    trail->Time = 1.0f;
    trail->MinVertexDistance = 0.1f;
    for (int i = 0; i < 30; ++i) {
        // Each step of 0.5 exceeds the minimum distance of 0.1, so every tick adds a point. The
        // last lies at 29 * 0.5 = 14.5.
        node->SetPosition({0, 0, i * 0.5f});
        Tick(1);
    }
    EXPECT_EQ(trail->Points().size(), 30u);
    trail->Emitting = false;
    RunFor(0.55);
    size_t left = trail->Points().size();
    EXPECT_GT(left, 0u);
    EXPECT_LT(left, 30u) << "the oldest points went first";
    EXPECT_EQ(trail->Points().back().Position, Vec3(0, 0, 14.5f));
    // 1.05 s have passed since emitting stopped, so even the newest point is over its 1 s.
    RunFor(0.5);
    EXPECT_TRUE(trail->Points().empty());

    trail->Emitting = true;
    node->SetPosition({3, 0, 0});
    Tick(1);
    EXPECT_FALSE(trail->Points().empty());
    trail->Clear();
    EXPECT_TRUE(trail->Points().empty());
}

TEST_F(Effects, TrailPointsStayInWorldSpaceWhenReparented) {
    auto* car = SceneNode::Create("Car");
    auto* wheel = SceneNode::Create("Wheel", car);
    auto* trail = wheel->AddComponent<TrailRenderer>();
    trail->Time = 10;
    for (int i = 0; i < 5; ++i) {
        // Only the car moves; the wheel carries the trail and follows through its parent.
        car->SetPosition({static_cast<float>(i), 0, 0});
        Tick(1);
    }
    // A copy of the points, so that the comparison has the positions from before the move.
    auto before = trail->Points();
    auto* wreck = SceneNode::Create("Wreck");
    wreck->SetPosition({100, 0, 0});
    // Passing false keeps the local position, which puts the wheel at x = 100 in the world.
    wheel->SetParent(wreck, false);  // the wheel jumps to the wreck's place
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(trail->Points()[i].Position, before[i].Position);
}

// The batch keeps the one-by-one blending order: systems in the frame's order, alpha particles
// far to near within their system, additive ones as emitted, trails last; a run ends only where
// the sprite texture changes, and particles behind the near plane are left out.
TEST_F(Effects, SpriteBatchKeepsTheDrawOrderAndBreaksRunsOnlyAtATextureChange) {
    auto at = [](ParticleSystem* ps, std::initializer_list<float> zs) {
        for (float z : zs) ps->Emit(EmitParams{.Position = Vec3(0, 0, z), .Velocity = Vec3(0), .StartSize = 1.0f});
    };
    auto* smoke = System("Smoke");
    // The particle at 0.1 lies in front of the 0.3 near plane and is dropped; the other three must
    // come out as 9, 7, 5.
    at(smoke, {5, 9, 0.1f, 7});
    auto* sparks = System("Sparks");
    sparks->Blend = ParticleBlend::Additive;
    // Additive particles are not sorted, so 5 stays ahead of 9 although 9 is farther away.
    at(sparks, {5, 9});
    auto* glass = System("Glass");
    // A sprite of its own makes this system end the run before it and start another.
    glass->Sprite = std::make_shared<Texture>(1, 1, std::vector<uint8_t>{255, 255, 255, 255});
    at(glass, {6});
    auto* dust = System("Dust");
    at(dust, {4});
    auto* empty = System("Empty");
    auto* skid = SceneNode::Create("Skid")->AddComponent<TrailRenderer>();
    for (float z : {2.0f, 3.0f, 4.0f}) {
        skid->Node()->SetPosition({0, 1, z});
        // A step of zero records the point without ageing the trail. Three points make two quads,
        // centred at 2.5 and 3.5.
        skid->Update(0);
    }

    CameraView view;  // at the origin looking along +Z, near plane 0.3 m
    SpriteBatch batch;
    for (int pass = 0; pass < 2; ++pass) {  // a second frame reuses the lists and gives the same batch
        batch.Build({smoke, sparks, glass, dust, empty}, {skid}, view);
        ASSERT_EQ(batch.QuadCount(), 3u + 2u + 1u + 1u + 2u);
        std::vector<float> centres;
        std::vector<float> additive;
        for (size_t q = 0; q < batch.QuadCount(); ++q) {
            const SpriteVertex* v = &batch.Vertices()[q * 4];
            // The mean of the four corners is the quad's centre, whatever order they are in.
            centres.push_back((v[0].Position.z + v[1].Position.z + v[2].Position.z + v[3].Position.z) / 4);
            additive.push_back(v[0].Additive);
        }
        std::vector<float> wantCentres{9, 7, 5, 5, 9, 6, 4, 2.5f, 3.5f};
        for (size_t q = 0; q < centres.size(); ++q) EXPECT_NEAR(centres[q], wantCentres[q], 1e-4) << "quad " << q;
        EXPECT_EQ(additive, (std::vector<float>{0, 0, 0, 1, 1, 0, 0, 0, 0}));
        // Quads 0 to 4 are smoke and sparks, 5 is glass, 6 to 8 are dust and trail. The last run
        // has the first one's sprite but cannot join it without changing the drawing order.
        const auto& runs = batch.Runs();
        ASSERT_EQ(runs.size(), 3u);
        EXPECT_EQ(runs[0].Sprite, nullptr);
        EXPECT_EQ(runs[0].FirstQuad, 0u);
        EXPECT_EQ(runs[0].QuadCount, 5u) << "alpha and additive quads of one texture share a run";
        EXPECT_EQ(runs[1].Sprite, glass->Sprite.get());
        EXPECT_EQ(runs[1].QuadCount, 1u);
        EXPECT_EQ(runs[2].Sprite, nullptr);
        EXPECT_EQ(runs[2].FirstQuad, 6u);
        EXPECT_EQ(runs[2].QuadCount, 3u) << "the dust and the trail after the glass";
    }
}

}  // namespace
