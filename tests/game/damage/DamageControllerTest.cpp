/*
 * Exercises the damage controller from collision record to dent, part damage and restore.
 * HandleCollision filters a record and either queues its contacts or applies them at once;
 * DoSetDamage moves the working vertices of a mesh entry, and FinalizeDamage carries them on to
 * the render mesh and collision shapes. ChecDamageQueue does both steps for the queued entries, so
 * a test that calls DoSetDamage directly has to finalize before it looks at the mesh. Cars are
 * built inactive, get their parts and ignore lists, and are then activated with Start. Expected
 * numbers rest on the default tuning: a square frontal hit has k = 0.6 and a dent radius of 3 m ×
 * speed / 50.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include <gtest/gtest.h>

#include "CrashFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/mesh/PerlinNoise.h"
#include "engine/physics/ConvexHullCollider.h"
#include "engine/physics/MeshCollider.h"
#include "game/damage/DamageReport.h"
#include "game/vehicle/CarController.h"

namespace crashtest {
namespace {

using engine::Vec3;

// Adds a counter for CollisionEvent. The listener hangs on the current car's controller while the
// count lives in the fixture, so CountEvents has to be called again for every new car.
class DamageControllerTest : public CrashFixture {
protected:
    int Events() const { return _events; }
    void CountEvents() {
        damage->CollisionEvent.AddListener([this](const engine::Collision&) { ++_events; });
    }
    int _events = 0;
};

// --- Collision intake ---

TEST_F(DamageControllerTest, ThresholdAndStrengthGate) {
    // One row per outcome of the two gates. The force gate lies between 2499 and 2501 N and
    // decides whether anything happens at all; the speed gate applies after the event has been
    // raised.
    struct Case {
        float force;        // impulse per step, N
        float speed;        // relative speed, m/s
        bool stay;
        bool event;
        size_t queued;      // entries left after the call (an enter is applied at once)
        int applied;        // OnDamageAction calls
    };
    const Case cases[] = {
        {2499, 10, true, false, 0, 0},   // just under: nothing at all
        {2501, 10, true, true, 1, 0},    // just over, stay: queued, applied later
        {2501, 0.5f, false, true, 0, 0}, // enter with speed × factor <= 1: event only
        {2501, 10, false, true, 0, 1},   // enter: applied at once
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.force << " N, " << c.speed << " m/s, stay " << c.stay);
        MakeRoot();
        Start();
        CountEvents();
        int applied = 0;
        damage->OnDamageAction += [&](game::DamageData) { ++applied; };
        // ImpulseFor multiplies by the fixed step, so the impulse spread over one step gives back
        // c.force in newtons whatever the step length is.
        damage->HandleCollision(MakeCollision({0, 0, -ImpulseFor(c.force)}, {0, 0, -c.speed}, {{0, 0, 2}}), c.stay);
        EXPECT_EQ(Events() > 0, c.event);
        EXPECT_EQ(damage->DamageQueue.size(), c.queued);
        EXPECT_EQ(applied, c.applied);
        engine::SceneNode::Destroy(root);
        Tick();
        // The counter outlives the destroyed car, so without this reset the next row would start
        // with the events of this one.
        _events = 0;
    }
}

// The queue limit is tested once per collision and not per contact. With a limit of 2 the first
// call still stores all three of its contacts; the second finds 3 > 2 waiting and is dropped
// before its event is raised, which leaves one event.
TEST_F(DamageControllerTest, FullQueueDropsCollisionsAndTheirEvent) {
    MakeRoot();
    damage->MaxDamageQueueCount = 2;
    Start();
    CountEvents();
    auto c = MakeCollision({0, 0, -100}, {0, 0, -10}, {{0, 0, 2}, {0.5f, 0, 2}, {-0.5f, 0, 2}});
    damage->HandleCollision(c, true);  // 3 waiting: more than 2
    damage->HandleCollision(c, true);
    EXPECT_EQ(damage->DamageQueue.size(), 3u);
    EXPECT_EQ(Events(), 1);
    damage->ChecDamageQueue();  // applies MaxContactPoints entries
    EXPECT_TRUE(damage->DamageQueue.empty());
}

// Contacts beyond the default limit of three are ignored, and the damage is shared among those
// kept: the multiplier is 1/3, not 1/5.
TEST_F(DamageControllerTest, FiveContactsQueueThreeThirds) {
    MakeRoot();
    Start();
    damage->HandleCollision(MakeCollision({0, 0, -100}, {0, 0, -10},
                                          {{-0.8f, 0, 2}, {-0.4f, 0, 2}, {0, 0, 2}, {0.4f, 0, 2}, {0.8f, 0, 2}}),
                            true);
    ASSERT_EQ(damage->DamageQueue.size(), 3u);
    for (auto& e : damage->DamageQueue) EXPECT_FLOAT_EQ(e.DamageMultiplier, 1.0f / 3.0f);
    // The kept points have x = -0.8, -0.4 and 0, so a zero in the third entry shows that they were
    // taken from the front of the list in order.
    EXPECT_FLOAT_EQ(damage->DamageQueue[2].DamagePoint.x, 0.0f);  // the first three, in order
}

// Ki is the impulse divided by the car's mass, here 30000 / 1000 = 30 m/s. It replaces the
// relative velocity as the damage force when it is the larger of the two.
TEST_F(DamageControllerTest, StayContactPressedSlowlyDentsAlongImpulseTowardTheCentre) {
    MakeRoot();
    Start();
    // Ki = 30 > v = 2: the impulse decides. At the front the outward impulse is turned inward;
    // at the back the same impulse already points into the car and is kept.
    damage->HandleCollision(MakeCollision({0, 0, 30000}, {0, 0, 2}, {{0, 0, 2}}), true);
    damage->HandleCollision(MakeCollision({0, 0, 30000}, {0, 0, 2}, {{0, 0, -2}}), true);
    ASSERT_EQ(damage->DamageQueue.size(), 2u);
    const auto& front = damage->DamageQueue[0];
    EXPECT_NEAR(front.DamageForce.z, -30, 1e-4);
    EXPECT_NEAR(front.SurfaceNormal.z, -1, 1e-6);
    const auto& back = damage->DamageQueue[1];
    // The record's contact normal is -z for both hits, yet this entry expects +z: in the impulse
    // case the surface normal follows the direction of the force and not the contact.
    EXPECT_NEAR(back.DamageForce.z, 30, 1e-4);
    EXPECT_NEAR(back.SurfaceNormal.z, 1, 1e-6);

    // The impulse force is capped at MaxImpulseMagnitude.
    damage->HandleCollision(MakeCollision({0, 0, -90000}, {0, 0, 2}, {{0, 0, 2}}), true);
    // Uncapped, this impulse would give 90000 / 1000 = 90.
    EXPECT_NEAR(glm::length(damage->DamageQueue[2].DamageForce), damage->MaxImpulseMagnitude, 1e-4);
}

// A light dynamic body scales the damage by the square root of its mass relative to the car: 50 /
// 1000 = 0.05 gives about 0.224. At 200 kg the factor is already 1, and a kinematic body or no
// body at all counts in full.
TEST_F(DamageControllerTest, MassFactorOfLightOthers) {
    struct Case {
        float otherMass;
        bool kinematic;
        float factor;
    };
    const Case cases[] = {{50, false, std::sqrt(0.05f)}, {200, false, 1}, {50, true, 1}, {0, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.otherMass);
        MakeRoot();
        Start();
        engine::RigidBody* other = nullptr;
        // A mass of 0 in the table stands for a collision without another body; other then stays
        // null and nothing is created.
        if (c.otherMass > 0) {
            auto* n = engine::SceneNode::Create("Other");
            other = n->AddComponent<engine::RigidBody>();
            other->SetMass(c.otherMass);
            other->SetIsKinematic(c.kinematic);
        }
        damage->HandleCollision(MakeCollision({0, 0, -100}, {0, 0, -10}, {{0, 0, 2}}, {0, 0, -1}, other), true);
        ASSERT_EQ(damage->DamageQueue.size(), 1u);
        EXPECT_NEAR(damage->DamageQueue.front().MassFactor, c.factor, 1e-4);
        engine::SceneNode::Destroy(root);
        if (other) engine::SceneNode::Destroy(other->Node());
        Tick();
    }
}

// The line names whichever quantity decided the force. The first hit has 100 / 1000 = 0.1 against
// a speed of 10, so the velocity is logged; the second has 30000 / 1000 = 30 against 2, so the
// impulse is logged. Each hit also advances the gizmo index by one.
TEST_F(DamageControllerTest, EnableLogWritesOneLinePerCollision) {
    MakeRoot();
    damage->EnableLogAndGizmo = true;
    Start();
    damage->HandleCollision(MakeCollision({0, 0, -100}, {0, 0, -10}, {{0, 0, 2}}), false);
    damage->HandleCollision(MakeCollision({0, 0, -30000}, {0, 0, -2}, {{0, 0, 2}}), true);
    EXPECT_EQ(engine::Log::CountContaining("relativeVelocity 10"), 1);
    EXPECT_EQ(engine::Log::CountContaining("impuls 30"), 1);
    EXPECT_EQ(damage->CurrentGizmoIndex, 2);
}

// --- Applying entries ---

game::DamageData Frontal(float speed, const Vec3& point = {0, 0, 2}) {
    // A head-on hit: force and surface normal both point into the car along -z. The multiplier and
    // mass factor keep their defaults, which the expected values below take as 1.
    game::DamageData d;
    d.DamagePoint = point;
    d.DamageForce = {0, 0, -speed};
    d.SurfaceNormal = {0, 0, -1};
    return d;
}

// With noise off and a linear curve, the push on a vertex can be written in closed form. The
// centre vertex moves 10 × 0.006 = 0.06 times DeformMultiplier. Its neighbour 0.25 m to the side
// has d² = 0.0625, so its weight is 1 - 0.0625 / 0.36 ≈ 0.83.
TEST_F(DamageControllerTest, WithoutNoiseTheDisplacementIsExact) {
    MakeRoot();
    Start();
    auto& mesh = damage->DamageableMeshes.at(0);
    damage->DoSetDamage(Frontal(10));
    // k = 1 × (1 + 1) × 0.3, s = k × 0.01, R = 3 × 10 / 50.
    const float k = 0.6f, s = k * 0.01f, r = 0.6f;
    int moved = 0;
    for (size_t i = 0; i < mesh.Verts.size(); ++i) {
        Vec3 x0 = mesh.InitialVerts[i];
        float d2 = glm::dot(x0 - Vec3(0, 0, 2), x0 - Vec3(0, 0, 2));
        Vec3 expected = x0;
        // The curve is read at the squared distance over the squared radius, so the falloff is
        // linear in d² and not in the distance.
        if (d2 < r * r) {
            expected += Vec3(0, 0, -10) * s * damage->DeformMultiplier * (1 - d2 / (r * r));
            ++moved;
        }
        EXPECT_NEAR(mesh.Verts[i].z, expected.z, 1e-6) << i;
        // The force has no x component, so x must stay exactly equal and not just close.
        EXPECT_EQ(mesh.Verts[i].x, x0.x);
    }
    // Guards against a pass in which no vertex lies in the sphere and the loop compares untouched
    // positions only.
    EXPECT_GT(moved, 0);
    EXPECT_TRUE(mesh.Damaged);
    // The mesh itself waits for the upload.
    EXPECT_EQ(mesh.Mesh->Vertices, mesh.InitialVerts);
    // Uploading is a separate step so that several entries of a pass can share it. It also clears
    // the Damaged mark.
    damage->FinalizeDamage();
    EXPECT_EQ(mesh.Mesh->Vertices, mesh.Verts);
    EXPECT_FALSE(mesh.Damaged);
}

// Noise is a sample of about 0 to 1 plus 0.5, so it scales the push by 0.5 to 1.5. The finer grid
// of 16 divisions gives more vertices to sample.
TEST_F(DamageControllerTest, NoiseModulatesTheDisplacement) {
    MakeRoot(16);
    Start();
    damage->UseNoise = true;
    damage->DoSetDamage(Frontal(20));
    auto& mesh = damage->DamageableMeshes.at(0);
    // Displacement per unit weight varies from vertex to vertex and stays within 0.5..1.5 of the plain push.
    float lo = 10, hi = -10;
    // The radius is 3 × 20 / 50 = 1.2 m, and 0.006 is k × 0.01 for a square hit.
    const float r = 1.2f, plain = 20 * 0.006f * damage->DeformMultiplier;
    for (size_t i = 0; i < mesh.Verts.size(); ++i) {
        Vec3 x0 = mesh.InitialVerts[i];
        float w = 1 - glm::dot(x0 - Vec3(0, 0, 2), x0 - Vec3(0, 0, 2)) / (r * r);
        // Vertices outside the sphere have w below zero and did not move, so they would give a
        // ratio of 0 and break the lower limit. Those just inside are left out too, because
        // dividing by a tiny weight magnifies rounding.
        if (w < 0.2f) continue;
        float ratio = (x0.z - mesh.Verts[i].z) / (plain * w);
        lo = std::min(lo, ratio), hi = std::max(hi, ratio);
    }
    EXPECT_GE(lo, 0.45f);
    // The limits leave 0.05 of slack for rounding and for noise samples slightly outside 0 to 1.
    EXPECT_LE(hi, 1.55f);
    EXPECT_GT(hi - lo, 0.05f);
}

// DistanceWeight may answer from a table, but has to agree with the curve itself within 1e-6. The
// curves cover an infinite tangent, keys that do not span 0 to 1, a single key and no key.
TEST_F(DamageControllerTest, DistanceWeightFollowsTheCurveAndItsEdits) {
    auto stepped = engine::AnimationCurve({{0, 1, 0, INFINITY}, {0.4f, 0.5f, 0, 0}, {1, 0, 0, 0}});
    // Times are squares, so the 101 keys crowd together near 0: the first gap is 0.0001 and the
    // last about 0.02.
    std::vector<engine::Keyframe> many;
    for (int i = 0; i <= 100; ++i)  // more keys than table cells, unevenly spaced
        many.emplace_back(std::pow(i / 100.0f, 2.0f), std::cos(static_cast<float>(i)), -3.0f + 0.07f * i, 2.0f - 0.05f * i);
    const engine::AnimationCurve curves[] = {
        engine::AnimationCurve::Linear(0, 1, 1, 0),
        engine::AnimationCurve({{0, 1, 0, 0}, {1, 0, -2, 0}}),
        engine::AnimationCurve({{0.2f, 1, 0, 5}, {0.5f, 0.3f, -8, 1}, {0.7f, 0.6f, 0, 0}, {0.9f, 0, -1, -1}}),
        stepped,
        engine::AnimationCurve(many),
        engine::AnimationCurve({{0.5f, 0.7f, 0, 0}}),
        engine::AnimationCurve(),
    };
    MakeRoot();
    Start();
    for (size_t c = 0; c < std::size(curves); ++c) {
        SCOPED_TRACE(c);
        // Assigned between calls, as scene data or tuning does: the table must follow.
        damage->DamageDistanceCurve = curves[c];
        // Runs from t = -0.01 to 1.01 in steps of 0.0005, so values just outside the range are
        // compared as well.
        for (int i = -20; i <= 2020; ++i) {
            float t = static_cast<float>(i) / 2000.0f;
            ASSERT_NEAR(damage->DistanceWeight(t), curves[c].Evaluate(t), 1e-6f) << t;
        }
        // The regular steps can miss a key's exact time, where one segment ends and the next
        // begins, so the keys are read separately.
        for (const auto& k : curves[c].Keys()) EXPECT_NEAR(damage->DistanceWeight(k.Time), curves[c].Evaluate(k.Time), 1e-6f);
        // NaN never equals itself, so this passes only if both sides return the same ordinary
        // number for a NaN input.
        EXPECT_EQ(damage->DistanceWeight(NAN), curves[c].Evaluate(NAN));
    }
    // A key edited in place (same count, same times) is picked up too.
    damage->DamageDistanceCurve = engine::AnimationCurve::Linear(0, 1, 1, 0);
    // Reading the weight here makes sure the table reflects the unedited curve before the key is
    // changed. Were the table refreshed only on a new key count or new times, the last check would
    // still see 0.5.
    EXPECT_NEAR(damage->DistanceWeight(0.5f), 0.5f, 1e-6f);
    damage->DamageDistanceCurve.MoveKey(0, engine::Keyframe(0, 3, -3, -3));
    EXPECT_NEAR(damage->DistanceWeight(0.5f), damage->DamageDistanceCurve.Evaluate(0.5f), 1e-6f);
}

// All three rows make k zero. In the first the force is at right angles to the normal, in the
// second their product is -1 and is clamped to 0, and in the third D · T + 1 = 0. Such a hit must
// move no vertex, damage no part and raise no action.
TEST_F(DamageControllerTest, GlancingOrOutwardImpactsDoNothing) {
    struct Case {
        const char* name;
        Vec3 force, normal;
    };
    const Case cases[] = {
        {"along the surface", {10, 0, 0}, {0, 0, -1}},
        {"out of the surface", {0, 0, 10}, {0, 0, -1}},
        {"away from the centre", {0, 0, 10}, {0, 0, 1}},  // a = 1 but D · T = -1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeRoot();
        // The part sits 0.1 m from the hit, well inside the 0.6 m radius, so only the direction of
        // the force can spare it.
        auto* part = AddMeshNode(root, "Part", {0, 0, 1.9f}, nullptr, false)->AddComponent<RecordingPart>();
        Start();
        int applied = 0;
        damage->OnDamageAction += [&](game::DamageData) { ++applied; };
        game::DamageData d{{0, 0, 2}, c.force, c.normal, 1, 1};
        damage->DoSetDamage(d);
        damage->FinalizeDamage();
        EXPECT_EQ(damage->DamageableMeshes.at(0).Verts, damage->DamageableMeshes.at(0).InitialVerts);
        EXPECT_TRUE(part->Received.empty());
        EXPECT_EQ(applied, 0);
        engine::SceneNode::Destroy(root);
        Tick();
    }
}

// Queued entries only propose damage for a part; the part receives the largest proposal once, when
// the pass ends. The largest speed comes second, so taking the first (6), the last (12) or the sum
// (36) would all miss the expected 18.
TEST_F(DamageControllerTest, LargestProposalWinsOncePerPass) {
    MakeRoot();
    auto* part = AddMeshNode(root, "Part", {0, 0, 2}, nullptr, false)->AddComponent<RecordingPart>();
    Start();
    // A constant curve gives weight 1 at every distance, which leaves k × speed as the damage.
    damage->DamageDistanceCurve = engine::AnimationCurve::Constant(0, 1, 1);
    for (float speed : {10.0f, 30.0f, 20.0f}) damage->AddDamageToQueue(Frontal(speed));
    damage->ChecDamageQueue();
    ASSERT_EQ(part->Received.size(), 1u);
    EXPECT_NEAR(part->Received[0], 0.6f * 30, 1e-4);  // k × damage × weight × multiplier
    EXPECT_NEAR(part->Health, 100 - 18, 1e-4);
    // A dead part gets no more proposals.
    part->Kill();
    damage->AddDamageToQueue(Frontal(30));
    damage->ChecDamageQueue();
    EXPECT_EQ(part->Received.size(), 1u);
}

// Both factors scale the damage: 0.6 × 20 = 12, times 0.5 × 0.5, leaves 3.
TEST_F(DamageControllerTest, PartDamageUsesTheMultiplierAndMassFactor) {
    MakeRoot();
    auto* part = AddMeshNode(root, "Part", {0, 0, 2}, nullptr, false)->AddComponent<RecordingPart>();
    Start();
    damage->DamageDistanceCurve = engine::AnimationCurve::Constant(0, 1, 1);
    auto d = Frontal(20);
    d.DamageMultiplier = 0.5f;
    d.MassFactor = 0.5f;
    damage->AddDamageToQueue(d);
    damage->ChecDamageQueue();
    ASSERT_EQ(part->Received.size(), 1u);
    EXPECT_NEAR(part->Received[0], 0.6f * 20 * 0.5f * 0.5f, 1e-4);
}

// The wheel and the bumper mirror each other about the line of the hit, with d² = 0.04 + 0.01 =
// 0.05 against a squared radius of 1.44. The bumper moves, so the wheel stays put because
// CarController refers to it and not because the hit fell short.
TEST_F(DamageControllerTest, SteeringWheelIsNeverPushed) {
    MakeRoot();
    root->AddComponent<game::CarController>();
    auto* steer = engine::SceneNode::Create("SteerWheel", root);
    steer->SetLocalPosition({0.2f, 0, 1.9f});
    auto* steerPart = steer->AddComponent<game::MoveableDO>();
    auto* bumper = engine::SceneNode::Create("Bumper", root);
    bumper->SetLocalPosition({-0.2f, 0, 1.9f});
    auto* bumperPart = bumper->AddComponent<game::MoveableDO>();
    // Set before Start so that the reference is in place when the car becomes active.
    root->GetComponent<game::CarController>()->SteerWheel.Reset(steer);
    Start();
    damage->DoSetDamage(Frontal(20));
    EXPECT_EQ(steer->LocalPosition(), Vec3(0.2f, 0, 1.9f));
    EXPECT_LT(bumper->LocalPosition().z, 1.9f);
    EXPECT_EQ(bumper->LocalPosition().x, -0.2f);
    (void)steerPart;
    (void)bumperPart;
}

TEST_F(DamageControllerTest, CullBoxHoldsTheWholeDentSphere) {
    MakeRoot();
    // A small mesh whose nearest vertex is 0.7 R from the hit: outside a half-radius box.
    auto* fender = AddMeshNode(root, "Fender", {0, 0, 2.0f + 0.42f + 0.05f}, MakeBoxMesh({0.1f, 0.1f, 0.1f}, 1), false);
    Start();
    // The fender's near face lies at z = 2.42. A box of the full radius reaches 2.6 and takes it
    // in, while one of half the radius would end at 2.3. Its near corners have d² ≈ 0.181 against
    // 0.36, so they get about half weight.
    damage->DoSetDamage(Frontal(10));  // R = 0.6 m
    const game::DamageMeshData* entry = nullptr;
    for (auto& e : damage->DamageableMeshes)
        if (e.Node.Get() == fender) entry = &e;
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->Damaged);
    EXPECT_NE(entry->Verts, entry->InitialVerts);
}

// The vertex loop without blocks, applied to a copy: what every entry must produce exactly. A NaN
// vertex fails no distance test, so it is let through as the loop always did.
std::vector<Vec3> UnblockedDent(game::VehicleDamageController& c, const game::DamageMeshData& e, const game::DamageData& d,
                            std::vector<Vec3> verts) {
    // Kept as a plain restatement of the dent formula. The order of the multiplications matters as
    // well as the result, since the caller compares bits and a different grouping can round
    // differently.
    Vec3 force = d.DamageForce;
    float f = glm::length(force);
    if (f > c.MaxCollisionMagnitude) {  // harder hits dent as hard as the strongest
        force *= c.MaxCollisionMagnitude / f;
        f = c.MaxCollisionMagnitude;
    }
    Vec3 dir = force / f;
    // T is the unit vector from the hit to the centre of the car. k runs from 0 for a glancing or
    // outward hit to 1 × 2 × 0.3 = 0.6 for one aimed squarely at the centre.
    Vec3 t = (c.CenterPoint() - d.DamagePoint) / glm::length(c.CenterPoint() - d.DamagePoint);
    float k = std::clamp(glm::dot(d.SurfaceNormal, dir), 0.0f, 1.0f) * (glm::dot(dir, t) + 1) * 0.3f;
    // The radius grows in proportion to the limited force and reaches MaxDeformRadiusInMaxMag at
    // the limit, when both factors are 1.
    float radius = c.MaxDeformRadiusInMaxMag * f * c.DamageFactor * d.MassFactor / c.MaxCollisionMagnitude;
    float r2 = radius * radius, invR2 = 1.0f / r2;
    Vec3 lp = e.Node->InverseTransformPoint(d.DamagePoint);
    Vec3 step = e.Node->InverseTransformDirection(force) * (c.DamageFactor * k * 0.01f * c.DeformMultiplier);
    for (auto& x : verts) {
        float d2 = glm::dot(x - lp, x - lp);
        if (d2 >= r2) continue;
        float w = c.DistanceWeight(d2 * invR2);
        // Skipping is not the same as adding zero: -0 + 0 gives +0, a change of bits that memcmp
        // would report.
        if (w == 0) continue;
        // Noise is read at the vertex's present position, before the push, so an earlier dent
        // changes the noise of the next one.
        float noise = c.UseNoise ? engine::PerlinNoise::Sample(10.0f * x.x, 10.0f * x.y) + 0.5f : 1.0f;
        x += step * (w * noise);
    }
    return verts;
}

// Compares the controller's dent loop, which works in blocks, with the plain loop above. The 40
// divisions give 6 × 41² = 10086 vertices.
TEST_F(DamageControllerTest, BlockedDentLoopMatchesTheUnblockedLoopBitForBit) {
    MakeRoot(40);
    Start();
    damage->UseNoise = true;
    // Keeps ForceRestoreCar from moving the car between cases.
    damage->MoveCarWhileRestoring = false;
    auto& e = damage->DamageableMeshes.at(0);
    auto expectSame = [&](const game::DamageData& d, const char* when) {
        SCOPED_TRACE(when);
        // Has to run before DoSetDamage, which changes e.Verts in place; the helper works on its
        // own copy.
        std::vector<Vec3> expected = UnblockedDent(*damage, e, d, e.Verts);
        damage->DoSetDamage(d);
        ASSERT_EQ(expected.size(), e.Verts.size());
        // Comparing bytes lets a NaN vertex match itself and tells -0 from +0; comparing the
        // vectors with == would do neither.
        EXPECT_EQ(std::memcmp(expected.data(), e.Verts.data(), expected.size() * sizeof(Vec3)), 0);
        EXPECT_TRUE(e.Damaged);
        damage->FinalizeDamage();
    };
    std::vector<engine::Keyframe> many;  // more keys than the lanes search together
    for (int i = 0; i <= 20; ++i) many.emplace_back((i / 20.0f) * (i / 20.0f), 1 - i / 20.0f, -1.5f, -0.5f);
    const engine::AnimationCurve curves[] = {
        engine::AnimationCurve({{0, 1, 0, 0}, {1, 0, -2, 0}}),
        engine::AnimationCurve({{0, 1, 0, 0}, {0.3f, 0.7f, -1.6f, -1.6f}, {1, 0, -0.4f, 0}}),
        engine::AnimationCurve({{0.2f, 1, 0, 5}, {0.5f, 0.3f, -8, 1}, {0.7f, 0.6f, 0, 0}, {0.9f, 0, -1, -1}}),
        engine::AnimationCurve({{0, 1, 0, INFINITY}, {0.4f, 0.5f, 0, 0}, {1, 0, 0, 0}}),
        engine::AnimationCurve(many),
    };
    for (size_t c = 0; c < std::size(curves); ++c) {
        SCOPED_TRACE(c);
        damage->DamageDistanceCurve = curves[c];
        damage->ForceRestoreCar();
        expectSame(Frontal(20), "clean body");
        expectSame(Frontal(25, {0.4f, 0.2f, 2}), "over a dent");
        expectSame(Frontal(30, {0.95f, 0.48f, 2}), "at a corner");
        // Four times the maximum is cut back to the limit. Repeating it at one spot feeds the loop
        // vertices that the previous hit has already moved.
        for (int i = 0; i < 3; ++i) expectSame(Frontal(4 * damage->MaxCollisionMagnitude, {-0.3f, 0, 2}), "at the force limit, again");
    }
    // A sphere inside the mesh's box that reaches no vertex moves nothing and marks nothing.
    damage->ForceRestoreCar();
    // The radius is 3 × 2 / 50 = 0.12 m around the origin, while the nearest surface of the hollow
    // box is 0.5 m away.
    damage->DoSetDamage(Frontal(2, {0, 0, 0}));
    EXPECT_FALSE(e.Damaged);
    EXPECT_EQ(e.Verts, e.InitialVerts);
    // Written outside any pass: rear vertices moved into the next dent, one of them non-finite,
    // and the last few vertices (past the whole blocks) too.
    const size_t n = e.Verts.size();
    for (size_t i : {size_t{3}, size_t{17}, size_t{18}, n / 2, n - 1, n - 2})
        e.Verts[i] = Vec3(-0.5f + 0.01f * static_cast<float>(i % 7), -0.2f, 1.9f);
    e.Verts[40] = Vec3(NAN, 0, 0);
    // Has to follow any direct write to Verts, so that the next dent goes by where the vertices
    // are now and not by where they were.
    e.MarkVertsChanged();
    expectSame(Frontal(15, {-0.5f, -0.2f, 2}), "after outside writes");
    EXPECT_TRUE(std::isnan(e.Verts[40].x));
    // The first vertices (the rear left corner) written into the middle of the body and dented
    // there, then the car restored: a dent at the corner must find them home again.
    for (size_t i = 0; i < 40; ++i) e.Verts[i] = Vec3(0.01f * static_cast<float>(i), 0, 0);
    e.MarkVertsChanged();
    // The moved vertices lie at x = 0 to 0.39, at most about 0.22 m from the hit, so all 40 are
    // inside the 0.6 m radius.
    expectSame(Frontal(10, {0.2f, 0, 0.1f}), "moved into the middle");
    damage->ForceRestoreCar();
    // The force is 12 × (1, 0.5, 2), which points from the corner straight at the middle of the
    // body, so k is at its largest. Its length of about 27.5 gives a radius of about 1.65 m.
    game::DamageData corner{{-1, -0.5f, -2}, {12, 6, 24}, glm::normalize(Vec3(12, 6, 24)), 1, 1};
    expectSame(corner, "restored corner");
}

// A car with a rigid body swaps the triangle shape of its body mesh for a convex hull, and the
// mesh collider is switched off. The hull uses a limited selection of vertices, and HullIndices
// links each hull point to its vertex.
TEST_F(DamageControllerTest, MovingBodyGetsHullRebuiltFromDents) {
    MakeRoot(12);
    Start();
    auto& entry = damage->DamageableMeshes.at(0);
    ASSERT_TRUE(entry.Hull);
    EXPECT_FALSE(bodyNode->GetComponent<engine::MeshCollider>()->Enabled());
    EXPECT_LE(entry.Hull->Points().size(), game::VehicleDamageController::MaxHullPoints);
    auto key = entry.Hull->ShapeKey();
    float frontBefore = -1e9f;
    for (auto& p : entry.Hull->Points()) frontBefore = std::max(frontBefore, p.z);

    damage->UseNoise = false;
    damage->DamageDistanceCurve = engine::AnimationCurve::Constant(0, 1, 1);
    for (int i = 0; i < 3; ++i) damage->AddDamageToQueue(Frontal(50, {0, 0, 2}));
    damage->ChecDamageQueue();
    EXPECT_NE(entry.Hull->ShapeKey(), key);
    // Hull points must be the dented vertices themselves and not a fresh selection, so the mapping
    // through HullIndices stays valid.
    for (size_t i = 0; i < entry.HullIndices.size(); ++i) EXPECT_EQ(entry.Hull->Points()[i], entry.Verts[entry.HullIndices[i]]);
    float frontAfter = -1e9f;
    for (auto& p : entry.Hull->Points()) frontAfter = std::max(frontAfter, p.z);
    // The front corners are sqrt(1 + 0.25) ≈ 1.12 m from the hit, well within 3 m. With constant
    // weight the whole face moves back, so no hull point is left behind at the old front.
    EXPECT_LT(frontAfter, frontBefore - 0.05f);  // the whole front face sits inside the 3 m dent
    // A pass without dents leaves the shape alone.
    key = entry.Hull->ShapeKey();
    // This hit is 48 m in front of the car with a radius of 0.6 m, so it reaches no vertex.
    damage->AddDamageToQueue(Frontal(10, {0, 0, 50}));
    damage->ChecDamageQueue();
    EXPECT_EQ(entry.Hull->ShapeKey(), key);
}

// After every pass the stored normals and bounds must equal what a recompute from scratch gives,
// whichever vertices the pass touched.
TEST_F(DamageControllerTest, NormalsAndBoundsAfterPassesMatchAFullRecompute) {
    MakeRoot(16);
    Start();
    damage->UseNoise = true;
    auto& entry = damage->DamageableMeshes.at(0);
    auto expectFull = [&](const char* when) {
        SCOPED_TRACE(when);
        // Recomputes on a clone, so that the check does not repair the mesh it is checking.
        auto full = entry.Mesh->Clone();
        full->RecalculateNormals();
        full->RecalculateBounds();
        ASSERT_EQ(entry.Mesh->Normals.size(), full->Normals.size());
        for (size_t i = 0; i < full->Normals.size(); ++i)
            ASSERT_NEAR(glm::length(entry.Mesh->Normals[i] - full->Normals[i]), 0, 1e-4f) << i;
        // Bounds have to match exactly, whereas the normals above are allowed a difference of
        // 1e-4.
        EXPECT_EQ(entry.Mesh->LocalBounds().Center, full->LocalBounds().Center);
        EXPECT_EQ(entry.Mesh->LocalBounds().Extents, full->LocalBounds().Extents);
    };
    auto pass = [&](std::initializer_list<game::DamageData> entries) {
        for (const auto& d : entries) damage->AddDamageToQueue(d);
        damage->ChecDamageQueue();
    };
    auto side = [](float z) {  // a dent from the right side, pushing x and the noise inputs
        game::DamageData d{{1, 0.2f, z}, {-25, 4, 3}, {-1, 0, 0}, 1, 1};
        return d;
    };
    pass({Frontal(20), Frontal(15, {0.6f, 0.3f, 2})});
    expectFull("first pass");
    pass({side(0.5f), side(-0.4f), Frontal(30, {-0.5f, -0.4f, 2})});
    expectFull("overlapping dents");
    // This dent is uploaded without new normals. The next pass dents a place 2.9 m further back,
    // yet it must also bring the normals left stale here up to date.
    damage->CalculateNormals = false;
    pass({side(1.4f)});
    damage->CalculateNormals = true;
    pass({side(-1.5f)});
    expectFull("after a pass without normals");
    // Vertices written outside a pass, far from the next dent, still reach the mesh with their
    // normals once marked; the first and the last vertex too (the bounds' scan starts at one).
    const size_t last = entry.Verts.size() - 1;
    entry.Verts[5] += Vec3(0.05f, -0.02f, 0.01f);
    // Vertex 0 moves outward in -x and the last one in +y, so the bounds must grow on two sides
    // because of vertices that the frontal hit does not push there.
    entry.Verts[0] += Vec3(-0.3f, 0, 0);
    entry.Verts[last] += Vec3(0, 0.4f, 0);
    entry.MarkVertsChanged();
    pass({Frontal(20)});
    EXPECT_EQ(entry.Mesh->Vertices, entry.Verts);
    expectFull("after an outside write");
    damage->SmoothMeshRestore = false;
    damage->MoveCarWhileRestoring = false;
    // With both options off, the restore finishes within this call, so the mesh can be checked
    // without a tick.
    damage->RestoreCar();
    expectFull("restored");
    pass({Frontal(25)});
    expectFull("dented again");
}

// Without a rigid body there is no hull; the mesh collider stays in use and has to follow the
// dents.
TEST_F(DamageControllerTest, StaticCarKeepsItsTriangleShapeInStep) {
    // Built by hand because MakeRoot would add a rigid body.
    root = engine::SceneNode::Create("Wreck");
    root->SetActive(false);
    damage = root->AddComponent<game::VehicleDamageController>();
    damage->UseNoise = false;
    bodyNode = AddMeshNode(root, "Body", Vec3(0), MakeBoxMesh({2, 1, 4}, 6), true, true);
    Start();
    auto& entry = damage->DamageableMeshes.at(0);
    EXPECT_FALSE(entry.Hull);
    ASSERT_TRUE(entry.Collider);
    damage->DoSetDamage(Frontal(20));
    damage->FinalizeDamage();
    // The collider shares the entry's mesh object, and its own vertices must match the dented ones
    // once the pass is finalized.
    EXPECT_EQ(entry.Collider->GetMesh(), entry.Mesh);
    EXPECT_EQ(entry.Collider->Vertices(), entry.Verts);
}

// Of five candidate meshes only two remain: one is left out by its holder, one because its parent
// node is listed, and one because its mesh is not readable.
TEST_F(DamageControllerTest, SetUpFiltersAndCentre) {
    MakeRoot(2);
    auto* ignored = AddMeshNode(root, "Ignored", {0, 0, 0}, MakeBoxMesh({1, 1, 1}, 1), false);
    auto* group = engine::SceneNode::Create("Interior", root);
    AddMeshNode(group, "Seat", {0, 0, 0}, MakeBoxMesh({1, 1, 1}, 1), false);
    auto unreadable = MakeBoxMesh({1, 1, 1}, 1);
    unreadable->Readable = false;
    AddMeshNode(root, "Sealed", {0, 0, 0}, unreadable, false);
    // A shape-only mesh 10 m up moves the centre.
    auto* shapeOnly = engine::SceneNode::Create("Shape", root);
    shapeOnly->SetLocalPosition({0, 10, 0});
    shapeOnly->AddComponent<engine::MeshCollider>()->SetMesh(MakeBoxMesh({1, 1, 1}, 1));
    // The ignore lists are filled before Start, because the set of meshes is settled when the car
    // becomes active.
    damage->IgnoreDeformMeshes.emplace_back(ignored->GetComponent<engine::MeshHolder>());
    damage->IgnoreFindInChildsMeshesAndColliders.emplace_back(group);
    Start();
    ASSERT_EQ(damage->DamageableMeshes.size(), 2u);
    EXPECT_EQ(damage->DamageableMeshes[0].Node.Get(), bodyNode);
    EXPECT_EQ(damage->DamageableMeshes[1].Node.Get(), shapeOnly);
    EXPECT_FALSE(damage->DamageableMeshes[1].Holder);
    size_t bodyVerts = damage->DamageableMeshes[0].Verts.size(), shapeVerts = damage->DamageableMeshes[1].Verts.size();
    // The centre is the average over all vertices, so dense meshes weigh more. The body has 6 × 3²
    // = 54 vertices and the shape 6 × 2² = 24, which gives y = 10 × 24 / 78 ≈ 3.08.
    EXPECT_NEAR(damage->LocalCenterPoint.y, 10.0f * shapeVerts / (bodyVerts + shapeVerts), 1e-4);
    EXPECT_EQ(engine::Log::CountContaining("DeformMeshes not found"), 0);
}

// Without meshes the centre falls back to the root's origin, so hits still have a direction to be
// measured against. The part lies 0.5 m from the hit, inside the 1.2 m radius.
TEST_F(DamageControllerTest, NoMeshesLogsAndStillDamagesParts) {
    root = engine::SceneNode::Create("Bare");
    root->SetActive(false);
    damage = root->AddComponent<game::VehicleDamageController>();
    auto* partNode = engine::SceneNode::Create("Part", root);
    partNode->SetLocalPosition({0, 0, 0.5f});
    auto* part = partNode->AddComponent<RecordingPart>();
    Start();
    EXPECT_EQ(engine::Log::CountContaining("DeformMeshes not found (Maybe the 'Read/Write Enabled' checkbox is disabled)"), 1);
    EXPECT_EQ(damage->CenterPoint(), Vec3(0));
    damage->AddDamageToQueue(Frontal(20, {0, 0, 1}));
    damage->ChecDamageQueue();
    EXPECT_EQ(part->Received.size(), 1u);
}

// --- Restore ---

TEST_F(DamageControllerTest, DefaultRestoreCurveDipsAndOvershoots) {
    auto curve = game::VehicleDamageController::DefaultSmoothRestoreCurve();
    EXPECT_NEAR(curve.Evaluate(0.1f), -0.024f, 0.002f);
    EXPECT_NEAR(curve.Evaluate(0.9f), 1.078f, 0.002f);
    EXPECT_EQ(curve.Evaluate(-1), 0);
    EXPECT_EQ(curve.Evaluate(2), 1);
}

TEST_F(DamageControllerTest, ForceRestoreResetsMeshesPartsAndMass) {
    MakeRoot();
    auto* part = AddMeshNode(root, "Part", {0, 0, 1.9f}, nullptr, false)->AddComponent<RecordingPart>();
    auto* wing = engine::SceneNode::Create("Wing", root);
    wing->SetLocalPosition({0, 0, 1.9f});
    wing->AddComponent<game::MoveableDO>();
    Start();
    damage->SmoothMeshRestore = false;
    damage->MoveCarWhileRestoring = false;
    for (int i = 0; i < 3; ++i) damage->AddDamageToQueue(Frontal(30));
    damage->ChecDamageQueue();
    // The mass is changed after Start, so getting 1000 back shows that the restore uses the value
    // from setup.
    body->SetMass(500);
    ASSERT_LT(part->Health, 100);
    // Confirms that the hits really moved the wing, as otherwise the position check after the
    // restore would prove nothing.
    ASSERT_NE(wing->LocalPosition(), Vec3(0, 0, 1.9f));
    damage->RestoreCar();
    auto& mesh = damage->DamageableMeshes[0];
    EXPECT_EQ(mesh.Verts, mesh.InitialVerts);
    EXPECT_EQ(mesh.Mesh->Vertices, mesh.InitialVerts);
    // The hull has to return together with the mesh, or the car would keep colliding in its dented
    // shape.
    for (size_t i = 0; i < mesh.HullIndices.size(); ++i) EXPECT_EQ(mesh.Hull->Points()[i], mesh.InitialVerts[mesh.HullIndices[i]]);
    EXPECT_EQ(part->Health, 100);
    EXPECT_EQ(wing->LocalPosition(), Vec3(0, 0, 1.9f));
    EXPECT_EQ(body->Mass(), 1000);
}

// Follows a restore spread over time: the car rises 1 m, loses pitch and roll but keeps its
// heading, and its dents blend out. The body is kinematic meanwhile and gets its earlier setting
// back at the end.
TEST_F(DamageControllerTest, SmoothRestoreLiftsLevelsAndBlends) {
    MakeRoot();
    body->SetIsKinematic(false);
    auto* part = AddMeshNode(root, "Part", {0, 0, 1.9f}, nullptr, false)->AddComponent<RecordingPart>();
    root->SetRotation(engine::math::Euler(10, 30, 5));
    Start();
    for (int i = 0; i < 3; ++i) damage->AddDamageToQueue(Frontal(30));
    damage->ChecDamageQueue();
    Vec3 start = root->Position();
    damage->RestoreCar();
    EXPECT_TRUE(body->IsKinematic());
    RunFor(0.1);
    EXPECT_TRUE(damage->IsRestoring());
    RunFor(1.5);
    EXPECT_FALSE(damage->IsRestoring());
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_NEAR(root->Position().y, start.y + 1, 1e-3);
    Vec3 e = root->EulerAngles();
    // The remainder maps an angle such as 359.99 to -0.01, so a level car passes from either side
    // of the wrap.
    EXPECT_NEAR(std::fabs(std::remainder(e.x, 360.0f)), 0, 0.01);
    EXPECT_NEAR(std::fabs(std::remainder(e.z, 360.0f)), 0, 0.01);
    EXPECT_NEAR(e.y, 30, 0.01);
    auto& mesh = damage->DamageableMeshes[0];
    EXPECT_EQ(mesh.Verts, mesh.InitialVerts);
    EXPECT_EQ(mesh.Mesh->Vertices, mesh.InitialVerts);
    EXPECT_EQ(part->Health, 100);
}

TEST_F(DamageControllerTest, RestoreDuringSmoothRestoreCancelsIt) {
    MakeRoot();
    body->SetIsKinematic(false);
    Start();
    for (int i = 0; i < 3; ++i) damage->AddDamageToQueue(Frontal(30));
    damage->ChecDamageQueue();
    damage->RestoreCar();
    RunFor(0.5);  // lifted, blending
    ASSERT_TRUE(damage->IsRestoring());
    auto& mesh = damage->DamageableMeshes[0];
    // Makes sure the first restore is still halfway, so that the clean mesh afterwards is the work
    // of the second one.
    ASSERT_NE(mesh.Verts, mesh.InitialVerts);
    damage->SmoothMeshRestore = false;
    damage->MoveCarWhileRestoring = false;
    damage->RestoreCar();
    EXPECT_FALSE(damage->IsRestoring());
    EXPECT_EQ(mesh.Verts, mesh.InitialVerts);
    // The cancelled restore made the body kinematic; the immediate one must not leave it so.
    EXPECT_FALSE(body->IsKinematic());
}

TEST_F(DamageControllerTest, CopySettingsTakesTuningNotLists) {
    MakeRoot();
    auto* other = engine::SceneNode::Create("Other")->AddComponent<game::VehicleDamageController>();
    other->DamageFactor = 2;
    other->MaxContactPoints = 5;
    other->NoiseSize = 4;
    other->SmoothRestoreSpeed = 7;
    other->DamageDistanceCurve = engine::AnimationCurve::Constant(0, 1, 0.5f);
    other->SmoothRestoreCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    // The log switch and the ignore list are set on the source only, so the last two checks would
    // notice if either were copied.
    other->EnableLogAndGizmo = true;
    other->IgnoreFindInChildsMeshesAndColliders.emplace_back(other->Node());
    damage->CopySettings(*other);
    EXPECT_EQ(damage->DamageFactor, 2);
    EXPECT_EQ(damage->MaxContactPoints, 5);
    EXPECT_EQ(damage->NoiseSize, 4);
    EXPECT_EQ(damage->SmoothRestoreSpeed, 7);
    EXPECT_EQ(damage->DamageDistanceCurve.Evaluate(0.3f), 0.5f);
    EXPECT_EQ(damage->SmoothRestoreCurve.Keys(), other->SmoothRestoreCurve.Keys());
    EXPECT_FALSE(damage->EnableLogAndGizmo);
    EXPECT_TRUE(damage->IgnoreFindInChildsMeshesAndColliders.empty());
}

TEST_F(DamageControllerTest, RestoreHookReachesTheController) {
    MakeRoot();
    auto* vehicle = root->AddComponent<game::VehicleController>();
    Start();
    damage->SmoothMeshRestore = false;
    damage->AddDamageToQueue(Frontal(30));
    damage->ChecDamageQueue();
    // There has to be a dent first, or the zero after the restore would hold for any car.
    ASSERT_GT(game::DamageReport(*root).maxDent, 0);
    vehicle->RestoreVehicle();
    EXPECT_EQ(game::DamageReport(*root).maxDent, 0);
    EXPECT_EQ(engine::Log::CountContaining("VehicleDamageController component not found"), 0);

    // A vehicle without a damage controller logs one line and carries on.
    auto* bare = engine::SceneNode::Create("Bare");
    bare->AddComponent<engine::RigidBody>();
    bare->AddComponent<game::VehicleController>()->RestoreVehicle();
    EXPECT_EQ(engine::Log::CountContaining("VehicleDamageController component not found"), 1);
}

}  // namespace
}  // namespace crashtest
