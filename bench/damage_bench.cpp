// One damage pass (three entries at the front) on a car body of about 20 000 vertices, including
// the collision hull rebuild, beside the same pass written the naive way: a square root per
// vertex, no bounds test, and a full upload plus a hull over every vertex after each entry.
// Both count one world step per shape rebuild (the world builds shapes in its step); the
// step itself costs little with a single kinematic body.
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "CrashCar.h"
#include "engine/core/Log.h"
#include "engine/mesh/PerlinNoise.h"
#include "engine/physics/ConvexHullCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Engine.h"
#include "game/damage/VehicleDamageController.h"

namespace {

using engine::Vec3;

struct BenchCar {
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::PhysicsWorld> world;
    game::VehicleDamageController* damage = nullptr;

    explicit BenchCar(int divisions) {
        engine::Log::SetEcho(false);
        engine = std::make_unique<engine::Engine>();
        world = std::make_unique<engine::PhysicsWorld>();
        engine->AddModule(world.get(), 100);
        auto* root = engine::SceneNode::Create("Car");
        root->SetActive(false);
        auto* rb = root->AddComponent<engine::RigidBody>();
        rb->SetMass(1200);
        rb->SetIsKinematic(true);
        damage = root->AddComponent<game::VehicleDamageController>();
        damage->DamageDistanceCurve = engine::AnimationCurve({{0, 1, 0, 0}, {1, 0, -2, 0}});
        crashtest::AddMeshNode(root, "Body", Vec3(0), crashtest::MakeBoxMesh({1.8f, 1.2f, 4.2f}, divisions), true, true);
        root->SetActive(true);
        engine->Tick(1.0f / 60.0f);
    }
    size_t Vertices() const { return damage->DamageableMeshes.at(0).Verts.size(); }
    static game::DamageData Entry(float x, float force = 20) {
        game::DamageData d;
        d.DamagePoint = {x, 0, 2.1f};
        d.DamageForce = {0, 0, -force};
        d.SurfaceNormal = {0, 0, -1};
        d.DamageMultiplier = 1.0f / 3.0f;
        return d;
    }
    /// An undamaged car again, uploaded as after a restore, so each pass dents a clean body.
    void ResetDents() {
        damage->MoveCarWhileRestoring = false;
        damage->ForceRestoreCar();
    }
};

// 57 divisions per face edge: 6 × 58² = 20 184 vertices.
constexpr int Divisions = 57;

void BM_DamagePass(benchmark::State& state) {
    BenchCar car(Divisions);
    car.damage->CalculateNormals = state.range(0) != 0;
    auto& entry = car.damage->DamageableMeshes.at(0);
    engine::ConvexHullCollider* hull = entry.Hull.Get();
    for (auto _ : state) {
        state.PauseTiming();
        car.ResetDents();
        state.ResumeTiming();
        for (float x : {-0.5f, 0.0f, 0.5f}) car.damage->AddDamageToQueue(BenchCar::Entry(x));
        car.damage->ChecDamageQueue();
        // The world builds the physics shape from the new hull points in its next step.
        car.world->Simulate(0.02f);
    }
    state.counters["vertices"] = static_cast<double>(car.Vertices());
    state.counters["hull_points"] = static_cast<double>(hull->Points().size());
}
BENCHMARK(BM_DamagePass)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// A light knock: three small dents that move a few hundred vertices, with normals.
void BM_DamagePassLightKnock(benchmark::State& state) {
    BenchCar car(Divisions);
    size_t moved = 0;
    for (auto _ : state) {
        state.PauseTiming();
        car.ResetDents();
        state.ResumeTiming();
        for (float x : {-0.5f, 0.0f, 0.5f}) car.damage->AddDamageToQueue(BenchCar::Entry(x, 4));
        car.damage->ChecDamageQueue();
        car.world->Simulate(0.02f);
        state.PauseTiming();
        const auto& e = car.damage->DamageableMeshes.at(0);
        moved = 0;
        for (size_t i = 0; i < e.Verts.size(); ++i) moved += e.Verts[i] != e.InitialVerts[i];
        state.ResumeTiming();
    }
    state.counters["moved_vertices"] = static_cast<double>(moved);
}
BENCHMARK(BM_DamagePassLightKnock)->Unit(benchmark::kMicrosecond);

void BM_DamagePassNaive(benchmark::State& state) {
    BenchCar car(Divisions);
    auto* ctl = car.damage;
    auto& entry = ctl->DamageableMeshes.at(0);
    engine::ConvexHullCollider* hull = entry.Hull.Get();
    for (auto _ : state) {
        state.PauseTiming();
        car.ResetDents();
        state.ResumeTiming();
        for (float x : {-0.5f, 0.0f, 0.5f}) {
            game::DamageData d = BenchCar::Entry(x);
            Vec3 dir = glm::normalize(d.DamageForce);
            Vec3 t = glm::normalize(ctl->CenterPoint() - d.DamagePoint);
            float k = std::max(0.0f, glm::dot(d.SurfaceNormal, dir)) * (glm::dot(dir, t) + 1) * 0.3f;
            float f = glm::length(d.DamageForce);
            float radius = ctl->MaxDeformRadiusInMaxMag * f / ctl->MaxCollisionMagnitude;
            float s = k * 0.01f;
            Vec3 lp = entry.Node->InverseTransformPoint(d.DamagePoint);
            Vec3 lf = entry.Node->InverseTransformDirection(d.DamageForce);
            for (auto& x0 : entry.Verts) {
                float dist = glm::length(x0 - lp);
                if (dist >= radius) continue;
                float w = ctl->DamageDistanceCurve.Evaluate(dist * dist / (radius * radius));
                float noise = engine::PerlinNoise::Sample(10.0f * x0.x, 10.0f * x0.y) + 0.5f;
                x0 += lf * s * ctl->DeformMultiplier * w * noise;
            }
            // Upload and rebuild the collision shape after every entry, from every vertex.
            entry.Mesh->Vertices = entry.Verts;
            entry.Mesh->RecalculateNormals();
            entry.Mesh->RecalculateBounds();
            entry.Mesh->MarkChanged();
            hull->SetPoints(entry.Verts);
            car.world->Simulate(0.02f);
        }
    }
    state.counters["vertices"] = static_cast<double>(car.Vertices());
}
BENCHMARK(BM_DamagePassNaive)->Unit(benchmark::kMicrosecond);

}  // namespace
