// Skid marks, engine smoke and collision sparks of the car's effect script.
#include <gtest/gtest.h>

#include "EffectsFixture.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/Collision.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/types/EngineTypes.h"
#include "game/parts/DamageableObject.h"
#include "game/effects/EffectsTypes.h"

namespace {

using namespace effectstest;

class VehicleEffects : public EffectsFixture {
protected:
    engine::TrailRenderer* MakeTrailTemplate() {
        auto* n = engine::SceneNode::Create("SkidMark", root);
        auto* t = n->AddComponent<engine::TrailRenderer>();
        t->Time = 2;
        t->MinVertexDistance = 0.1f;
        return t;
    }
};

// A mark is drawn under a slipping wheel, stays where it was drawn when the wheel stops
// slipping, and goes back to the pool after its lifetime.
TEST_F(VehicleEffects, SkidMarkStaysWhereItWasDrawnThenReturnsToThePool) {
    MakeCar(true);
    vfx->TrailRef.Reset(MakeTrailTemplate());
    Start();
    vfx->SetEnabled(false);  // the test plays the wheels' part: no frame of its own
    EXPECT_FALSE(vfx->TrailRef->Node()->ActiveSelf()) << "the template is hidden";
    game::Wheel& w = *wheels[0];
    vfx->RefreshTrail(w, true);
    engine::TrailRenderer* mark = vfx->ActiveTrails[&w].Get();
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->Node()->Parent(), w.Node());
    for (int i = 0; i < 20; ++i) {  // the car slides 3 m forward
        root->SetPosition({0, 0, 0.15f * static_cast<float>(i + 1)});
        vfx->RefreshTrail(w, true);
        Tick();
    }
    const size_t points = mark->Points().size();

    EXPECT_GE(points, 19u);
    const engine::Vec3 end = mark->Points().back().Position;
    EXPECT_NEAR(end.y, w.Node()->Position().y + 0.05f - w.Radius(), 1e-3f) << "drawn at the contact patch";

    vfx->RefreshTrail(w, false);
    EXPECT_FALSE(vfx->ActiveTrails[&w]);
    EXPECT_EQ(mark->Node()->Parent(), vfx->ParentForEffects.Get());
    root->SetPosition({5, 0, 10});
    Tick(10);
    EXPECT_EQ(mark->Points().back().Position, end) << "the mark stays where it was drawn";
    EXPECT_EQ(mark->Points().size(), points);
    RunFor(2.1);
    EXPECT_FALSE(mark->Node()->ActiveSelf());
    ASSERT_EQ(vfx->FreeTrails.size(), 1u);
    EXPECT_EQ(vfx->FreeTrails.front().Get(), mark);
    EXPECT_TRUE(mark->Points().empty());
}

// A wheel spinning in the air throws its ground's slip particles but draws no mark.
TEST_F(VehicleEffects, WheelSlippingInTheAirSmokesWithoutAMark) {
    MakeCar(true);
    vfx->TrailRef.Reset(MakeTrailTemplate());
    auto* smokeNode = engine::SceneNode::Create("Tyre Smoke");
    auto* smoke = smokeNode->AddComponent<engine::ParticleSystem>();
    smoke->PlayOnAwake = false;
    smoke->EmissionRate = 0;
    smoke->StartLifetime = 3;
    auto asphalt = std::make_shared<game::GroundConfig>();
    asphalt->GroundType = game::GroundType::Asphalt;
    asphalt->SlipParticles.Reset(smokeNode);
    Start();
    RunFor(0.6);  // the first visibility test
    for (auto* w : wheels) {
        w->SetCurrentGroundConfig(asphalt);
        w->CurrentSidewaysSlip = 2;  // past the curve's asymptote: a slide
    }
    ASSERT_TRUE(wheels[0]->HasSideSlip());
    ASSERT_FALSE(wheels[0]->IsGrounded());
    Tick(5);
    EXPECT_GT(smoke->ParticleCount(), 0u);
    for (auto* w : wheels) EXPECT_FALSE(vfx->ActiveTrails[w]);
    EXPECT_EQ(vfx->TrailCount(), 0u);
}

// Many short skids never make more marks than the cap: the oldest fading one is taken over.
TEST_F(VehicleEffects, SkidMarkCapKeepsTheCountFlat) {
    MakeCar(true);
    vfx->TrailRef.Reset(MakeTrailTemplate());
    vfx->MaxTrails = 4;
    Start();
    vfx->SetEnabled(false);
    for (int skid = 0; skid < 30; ++skid) {
        for (auto* w : wheels) vfx->RefreshTrail(*w, true);
        root->SetPosition({0, 0, static_cast<float>(skid)});
        Tick();
        for (auto* w : wheels) vfx->RefreshTrail(*w, false);
        Tick();
    }
    EXPECT_EQ(vfx->TrailCount(), 4u);
    EXPECT_EQ(vfx->ParentForEffects->ChildCount(), 4u);
    // A reset lets go of marks being drawn; they stay for their lifetime.
    for (auto* w : wheels) vfx->RefreshTrail(*w, true);
    Tick();
    vfx->ResetAllTrails();
    for (auto* w : wheels) EXPECT_FALSE(vfx->ActiveTrails[w]);
    EXPECT_EQ(vfx->TrailCount(), 4u);
}

// The smokes follow the engine part's health: 0.6 only the 75 % one, 0.3 the 50 % one, 0.2 the
// 50 % and 25 % ones together.
TEST_F(VehicleEffects, EngineSmokeFollowsEngineHealth) {
    MakeCar();
    auto* enginePart = engine::SceneNode::Create("Engine", root)->AddComponent<game::DamageableObject>();
    enginePart->Health = 100;
    enginePart->MaxDamage = 100;
    car->EngineDamageableObject.Reset(enginePart);
    engine::ParticleSystem* smokes[3];
    const char* names[] = {"Smoke75", "Smoke50", "Smoke25"};
    for (int i = 0; i < 3; ++i) smokes[i] = engine::SceneNode::Create(names[i], root)->AddComponent<engine::ParticleSystem>();
    vfx->EngineHealth75Particles.Reset(smokes[0]);
    vfx->EngineHealth50Particles.Reset(smokes[1]);
    vfx->EngineHealth25Particles.Reset(smokes[2]);
    Start();
    auto shown = [&] {
        return std::array<bool, 3>{smokes[0]->Node()->ActiveSelf(), smokes[1]->Node()->ActiveSelf(), smokes[2]->Node()->ActiveSelf()};
    };
    EXPECT_EQ(shown(), (std::array<bool, 3>{false, false, false}));
    struct Case {
        float damageTo;  // health left, of 100
        std::array<bool, 3> expected;
    } cases[] = {{60, {true, false, false}}, {30, {false, true, false}}, {20, {false, true, true}}};
    for (const Case& c : cases) {
        enginePart->SetDamage(enginePart->Health - c.damageTo);
        EXPECT_FLOAT_EQ(enginePart->HealthPercent, c.damageTo / 100) << c.damageTo;
        EXPECT_EQ(shown(), c.expected) << c.damageTo;
    }
}

// A wall contact throws the collision effect at the contact point, at most once per 0.1 s.
TEST_F(VehicleEffects, WallContactThrowsSparksAtTheContactPoint) {
    MakeCar();
    auto* sparks = engine::SceneNode::Create("Sparks", root)->AddComponent<engine::ParticleSystem>();
    sparks->PlayOnAwake = false;
    sparks->Looping = false;
    sparks->Duration = 0.1f;
    sparks->EmissionRate = 300;
    vfx->DefaultCollisionParticles.Reset(sparks);
    Start();
    RunFor(0.6);
    engine::Collision c;
    c.RelativeVelocity = {0, 0, -12};
    engine::ContactPoint p;
    p.Point = {0.3f, 0.5f, 2.1f};
    p.Normal = {0, 0, -1};
    c.Contacts = {p};
    vfx->PlayCollisionParticles(car, c);
    EXPECT_TRUE(sparks->IsPlaying());
    EXPECT_EQ(sparks->Node()->Position(), p.Point);
    EXPECT_NEAR(glm::dot(sparks->Node()->Forward(), p.Normal), 1.0f, 1e-4f);
    Tick(3);
    EXPECT_GT(sparks->ParticleCount(), 0u);
    c.Contacts[0].Point = {-1, 0.5f, 2.1f};
    vfx->PlayCollisionParticles(car, c);
    EXPECT_EQ(sparks->Node()->Position(), p.Point) << "within MinTimeBetweenCollisions";
}

// Exhaust puffs under load, nothing at idle; every backfire throws a flame.
TEST_F(VehicleEffects, ExhaustUnderLoadAndFlameOnBackfire) {
    MakeCar();
    auto* exhaust = engine::SceneNode::Create("Exhaust", root)->AddComponent<engine::ParticleSystem>();
    auto* flame = engine::SceneNode::Create("Flame", root)->AddComponent<engine::ParticleSystem>();
    for (auto* ps : {exhaust, flame}) {
        ps->PlayOnAwake = false;
        ps->EmissionRate = 0;
        ps->StartLifetime = 5;
    }
    vfx->ExhaustParticles = {engine::Ref<engine::ParticleSystem>(exhaust)};
    vfx->BackFireParticles = {engine::Ref<engine::ParticleSystem>(flame)};
    Start();
    car->EngineLoad = 0.05f;
    Tick(10);
    EXPECT_EQ(exhaust->ParticleCount(), 0u);
    car->EngineLoad = 0.8f;
    Tick(10);
    EXPECT_EQ(exhaust->ParticleCount(), 10u);
    car->BackFireAction.SafeInvoke();
    car->BackFireAction.SafeInvoke();
    EXPECT_EQ(flame->ParticleCount(), 2u);
}

}  // namespace
