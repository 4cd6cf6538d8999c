// One physics step of a four-wheel car on a 10k-triangle ground: our PhysicsWheel (100 spin
// sub-steps per wheel), and the game's full car (engine, gearbox, brakes, steering and wheel scripts
// on top), against Bullet's btRaycastVehicle on the same ground and chassis.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWheel.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneScript.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/ICarControl.h"
#include "game/vehicle/Wheel.h"

using namespace engine;

namespace {

// All the cars advance by this same step, so their times per iteration can be compared directly.
constexpr float Dt = 0.02f;
constexpr int Cells = 71;  // 71 × 71 quads = 10082 triangles
constexpr float CellSize = 2.0f;
// Front pair first, then the rear pair. The loops below rely on this order: indices 0 and 1 steer,
// 2 and 3 are driven.
const std::array<Vec3, 4> Mounts{Vec3{-0.8f, 0, 1.3f}, Vec3{0.8f, 0, 1.3f}, Vec3{-0.8f, 0, -1.3f}, Vec3{0.8f, 0, -1.3f}};

struct Ground {
    std::vector<Vec3> Vertices;
    std::vector<uint32_t> Indices;
};

// Makes a gently waving grid centred on the origin: 72 × 72 vertices spanning -71 to 71 on both
// axes, with heights within 0.05 of zero. The waves keep the wheels' suspension moving.
Ground MakeGround() {
    Ground g;
    float half = Cells * CellSize * 0.5f;
    for (int z = 0; z <= Cells; ++z)
        for (int x = 0; x <= Cells; ++x) {
            float px = x * CellSize - half, pz = z * CellSize - half;
            g.Vertices.push_back({px, 0.05f * std::sin(px * 0.7f) * std::cos(pz * 0.5f), pz});
        }
    // Vertices are stored row by row, 72 to a row, so at(3, 2) is 2 × 72 + 3 = 147.
    auto at = [](int x, int z) { return static_cast<uint32_t>(z * (Cells + 1) + x); };
    for (int z = 0; z < Cells; ++z)
        for (int x = 0; x < Cells; ++x) {
            // Both triangles of a quad share the diagonal from (x, z) to (x + 1, z + 1) and are
            // wound so that their normals point up.
            g.Indices.insert(g.Indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z + 1)});
            g.Indices.insert(g.Indices.end(), {at(x, z), at(x + 1, z + 1), at(x + 1, z)});
        }
    return g;
}

/// Our engine: a headless scene with the physics world, the ground and the car.
struct OurCar {
    std::unique_ptr<Engine> Eng;
    std::unique_ptr<PhysicsWorld> World;
    SceneNode* Car = nullptr;
    RigidBody* Body = nullptr;
    std::array<PhysicsWheel*, 4> Wheels{};

    explicit OurCar(const Ground& g) {
        Log::SetEcho(false);
        Time::ResetForTests();
        Eng = std::make_unique<Engine>();
        World = std::make_unique<PhysicsWorld>();
        // The world isn't added to the engine as a module; Step calls Simulate itself, so only the
        // physics is timed, without the rest of a frame.
        World->AutoSimulation = false;
        SceneNode* ground = SceneNode::Create("Ground");
        ground->AddComponent<MeshCollider>()->SetTriangles(g.Vertices, g.Indices);
        Car = SceneNode::Create("Car");
        SceneNode* shell = SceneNode::Create("Shell", Car);
        shell->SetLocalPosition({0, 0.2f, 0});
        shell->AddComponent<BoxCollider>()->Size = {1.6f, 0.5f, 4.0f};
        Body = Car->AddComponent<RigidBody>();
        Body->SetMass(1500);
        Body->SetCenterOfMass({0, 0, 0});
        for (size_t i = 0; i < 4; ++i) {
            SceneNode* w = SceneNode::Create("Wheel", Car);
            w->SetLocalPosition(Mounts[i]);
            Wheels[i] = w->AddComponent<PhysicsWheel>();
            Wheels[i]->ConfigureVehicleSubsteps(40, 100, 20);
        }
        Reset();
    }
    // Puts the car back just above the ground at rest, sets the wheel inputs, and runs 50 steps,
    // one simulated second. The torque is already on during that second, so timing starts with a
    // car that has landed and is being driven.
    void Reset() {
        Car->SetPositionAndRotation({0, 0.45f, 0}, Quat(1, 0, 0, 0));
        Body->SetVelocity({0, 0, 0});
        Body->SetAngularVelocity({0, 0, 0});
        for (size_t i = 0; i < 4; ++i) {
            // Constant inputs: torque on the rear pair and a slight steer on the front pair, which
            // makes the car circle instead of running straight for the edge.
            Wheels[i]->MotorTorque = i >= 2 ? 300.0f : 0.0f;
            Wheels[i]->SteerAngle = i < 2 ? 8.0f : 0.0f;
        }
        for (int i = 0; i < 50; ++i) World->Simulate(Dt);
    }
    void Step() { World->Simulate(Dt); }
    float Speed() const { return glm::length(Body->Velocity()); }
};

/// A driver holding the throttle and a little steering.
struct ThrottleDriver : SceneScript, game::ICarControl {
    // The inputs are set once and nothing here changes them, so each run drives with the same
    // throttle and steering.
    ThrottleDriver() {
        Acceleration = 1;
        Horizontal = 0.2f;
    }
};

/// The game's car: CarController and Wheel scripts driving the same chassis through the engine's
/// frame (scripts' physics step, then the world), one fixed step per tick.
struct GameCar {
    std::unique_ptr<Engine> Eng;
    std::unique_ptr<PhysicsWorld> World;
    SceneNode* Car = nullptr;
    RigidBody* Body = nullptr;
    game::CarController* Controller = nullptr;

    explicit GameCar(const Ground& g) {
        Log::SetEcho(false);
        Time::ResetForTests();
        Eng = std::make_unique<Engine>();
        World = std::make_unique<PhysicsWorld>();
        // Unlike OurCar, the world is a module here, so that one engine tick runs the scripts and
        // then the physics.
        Eng->AddModule(World.get(), 100);
        SceneNode* ground = SceneNode::Create("Ground");
        ground->AddComponent<MeshCollider>()->SetTriangles(g.Vertices, g.Indices);
        Car = SceneNode::Create("Car");
        // Kept inactive until the wheels are in the controller's list, so that the car is
        // activated once, complete.
        Car->SetActive(false);
        SceneNode* shell = SceneNode::Create("Shell", Car);
        shell->SetLocalPosition({0, 0.2f, 0});
        shell->AddComponent<BoxCollider>()->Size = {1.6f, 0.5f, 4.0f};
        Body = Car->AddComponent<RigidBody>();
        Body->SetMass(1500);
        Car->AddComponent<ThrottleDriver>();
        Controller = Car->AddComponent<game::CarController>();
        const char* names[] = {"FL", "FR", "RL", "RR"};
        for (size_t i = 0; i < 4; ++i) {
            SceneNode* w = SceneNode::Create(names[i], Car);
            w->SetLocalPosition(Mounts[i]);
            w->AddComponent<PhysicsWheel>();
            auto* wheel = w->AddComponent<game::Wheel>();
            // The same layout as the other two cars: the front pair steers, the rear pair drives.
            wheel->SteerPercent = i < 2 ? 1.0f : 0.0f;
            wheel->DriveWheel = i >= 2;
            Controller->Wheels.emplace_back(wheel);
        }
        Car->SetActive(true);
        Reset();
    }
    // Restores only the body's pose and velocity; nothing here resets the controller's own state.
    // The 50 steps go through full ticks, so the scripts settle along with the suspension.
    void Reset() {
        Car->SetPositionAndRotation({0, 0.45f, 0}, Quat(1, 0, 0, 0));
        Body->SetVelocity({0, 0, 0});
        Body->SetAngularVelocity({0, 0, 0});
        for (int i = 0; i < 50; ++i) Step();
    }
    void Step() { Eng->Tick(Dt); }
    float Speed() const { return glm::length(Body->Velocity()); }
};

/// Bullet's own raycast vehicle with the same chassis box and ground mesh.
struct BulletCar {
    // Members are constructed in the order they are declared, and World is handed the addresses of
    // the configuration, dispatcher, broadphase and solver, so these four must stay above it.
    btDefaultCollisionConfiguration Config;
    btCollisionDispatcher Dispatcher{&Config};
    btDbvtBroadphase Broadphase;
    btSequentialImpulseConstraintSolver Solver;
    btDiscreteDynamicsWorld World{&Dispatcher, &Broadphase, &Solver, &Config};
    btTriangleMesh Mesh{true, false};
    std::unique_ptr<btBvhTriangleMeshShape> GroundShape;
    std::unique_ptr<btRigidBody> GroundBody;  // the vehicle's ray only counts rigid bodies
    // Bullet takes half extents: this is the same 1.6 × 0.5 × 4.0 box that the other cars use.
    btBoxShape Box{btVector3(0.8f, 0.25f, 2.0f)};
    btCompoundShape Compound;
    std::unique_ptr<btRigidBody> Chassis;
    std::unique_ptr<btDefaultVehicleRaycaster> Raycaster;
    std::unique_ptr<btRaycastVehicle> Vehicle;
    btRaycastVehicle::btVehicleTuning Tuning;

    explicit BulletCar(const Ground& g) {
        World.setGravity(btVector3(0, -9.81f, 0));
        // Indices come in threes, one triangle each, so the mesh is fed the same triangles as our
        // own collider.
        for (size_t i = 0; i < g.Indices.size(); i += 3) {
            auto v = [&](size_t k) { const Vec3& p = g.Vertices[g.Indices[k]]; return btVector3(p.x, p.y, p.z); };
            Mesh.addTriangle(v(i), v(i + 1), v(i + 2));
        }
        GroundShape = std::make_unique<btBvhTriangleMeshShape>(&Mesh, true);
        // A mass of zero makes the body static.
        GroundBody = std::make_unique<btRigidBody>(0.0f, nullptr, GroundShape.get());
        World.addRigidBody(GroundBody.get());
        // The compound exists to lift the box by 0.2 above the body's origin, as the Shell node
        // does in the other cars.
        Compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.2f, 0)), &Box);
        btVector3 inertia;
        Compound.calculateLocalInertia(1500, inertia);
        btRigidBody::btRigidBodyConstructionInfo ci(1500, nullptr, &Compound, inertia);
        Chassis = std::make_unique<btRigidBody>(ci);
        // Without this Bullet could put a slow chassis to sleep, and the benchmark would then time
        // steps that do almost nothing.
        Chassis->setActivationState(DISABLE_DEACTIVATION);
        World.addRigidBody(Chassis.get());
        Raycaster = std::make_unique<btDefaultVehicleRaycaster>(&World);
        Tuning.m_suspensionStiffness = 23.0f;  // per kg of chassis: 35000 N/m over 1500 kg
        Tuning.m_suspensionDamping = 2.3f;
        Tuning.m_suspensionCompression = 4.4f;
        Tuning.m_frictionSlip = 1.0f;
        Vehicle = std::make_unique<btRaycastVehicle>(Tuning, Chassis.get(), Raycaster.get());
        // Axis indices for right, up and forward: x, y and z.
        Vehicle->setCoordinateSystem(0, 1, 2);
        // Each wheel's ray points down from its mount, with a rest length of 0.3 and a radius of
        // 0.35; the last argument marks the front pair.
        for (size_t i = 0; i < 4; ++i)
            Vehicle->addWheel(btVector3(Mounts[i].x, Mounts[i].y, Mounts[i].z), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                              0.3f, 0.35f, Tuning, i < 2);
        World.addAction(Vehicle.get());
        Reset();
    }
    void Reset() {
        Chassis->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.45f, 0)));
        Chassis->setInterpolationWorldTransform(Chassis->getWorldTransform());
        Chassis->setLinearVelocity(btVector3(0, 0, 0));
        Chassis->setAngularVelocity(btVector3(0, 0, 0));
        Vehicle->resetSuspension();
        for (int i = 0; i < 4; ++i) {
            // Bullet takes a force at the ground where PhysicsWheel takes a torque, so the torque
            // is divided by the wheel radius: 300 / 0.35 is about 857 N on each rear wheel.
            Vehicle->applyEngineForce(i >= 2 ? 300.0f / 0.35f : 0.0f, i);
            // Bullet wants radians: 8 degrees become about 0.14, with the sign reversed from
            // SteerAngle.
            Vehicle->setSteeringValue(i < 2 ? -8.0f * 3.14159265f / 180.0f : 0.0f, i);
        }
        for (int i = 0; i < 50; ++i) Step();
    }
    // With zero as the maximum number of sub-steps, Bullet makes one variable step of the full Dt,
    // so a call here equals one Simulate call in OurCar.
    void Step() { World.stepSimulation(Dt, 0, Dt); }
    float Speed() const { return Chassis->getLinearVelocity().length(); }
};

// Built on first use and then shared, so the cars run on identical ground and the mesh is
// generated once.
const Ground& SharedGround() {
    static Ground g = MakeGround();
    return g;
}

/// Steps a car, putting it back at the start every 1000 steps (outside the timing) so it stays on the ground.
template <class Car>
void StepCar(benchmark::State& state, Car& car) {
    int n = 0;
    for (auto _ : state) {
        car.Step();
        // A thousand steps are 20 simulated seconds. The reset includes the 50 settling steps, so
        // it runs with the clock stopped.
        if (++n % 1000 == 0) {
            state.PauseTiming();
            car.Reset();
            state.ResumeTiming();
        }
    }
    // Reported so that a car that has got stuck, whose step may cost less, shows up beside its
    // time.
    state.counters["speed_mps"] = car.Speed();
}

void BM_OurPhysicsWheelCar(benchmark::State& state) {
    OurCar car(SharedGround());
    StepCar(state, car);
    // Shows whether the first wheel touches the ground at the end; a car in the air would skip the
    // contact work.
    state.counters["grounded"] = car.Wheels[0]->IsGrounded() ? 1 : 0;
}
BENCHMARK(BM_OurPhysicsWheelCar)->Unit(benchmark::kMicrosecond);

void BM_GameFullCar(benchmark::State& state) {
    GameCar car(SharedGround());
    StepCar(state, car);
    state.counters["gear"] = car.Controller->CurrentGear;
}
BENCHMARK(BM_GameFullCar)->Unit(benchmark::kMicrosecond);

void BM_BulletRaycastVehicle(benchmark::State& state) {
    BulletCar car(SharedGround());
    StepCar(state, car);
    state.counters["grounded"] = car.Vehicle->getWheelInfo(0).m_raycastInfo.m_isInContact ? 1 : 0;
}
BENCHMARK(BM_BulletRaycastVehicle)->Unit(benchmark::kMicrosecond);

/// One wheel's step (its suspension ray and 100 spin sub-steps) beside the bare ray it needs.
void BM_OneWheelStep(benchmark::State& state) {
    OurCar car(SharedGround());
    // Index 2 is a rear wheel, so the step includes motor torque.
    PhysicsWheel& w = *car.Wheels[2];
    // The world isn't stepped inside the loop, so the chassis stays put and each iteration starts
    // from the same pose.
    for (auto _ : state) w.Step(Dt);
    // Keep the chassis from drifting off: the forces added each iteration are cleared by a step.
    car.Step();
}
BENCHMARK(BM_OneWheelStep)->Unit(benchmark::kMicrosecond);

void BM_SuspensionRay(benchmark::State& state) {
    OurCar car(SharedGround());
    RaycastHit hit;
    // Taken once after the car has settled, so each iteration casts the same ray.
    Vec3 from = car.Wheels[2]->Node()->Position();
    for (auto _ : state) benchmark::DoNotOptimize(Physics::Raycast(from, {0, -1, 0}, 0.65f, AllLayers, QueryTriggers::Ignore, hit));
}
BENCHMARK(BM_SuspensionRay)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per iteration by name, so that main can compare them after the run,
// and still prints the usual console table through the base class.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> PerIteration;  // ns
    void ReportRuns(const std::vector<Run>& runs) override {
        // Runs without iterations are passed over to avoid dividing by zero. 0.002 s over 1000
        // iterations is stored as 2000 ns; a second run of the same name replaces the first.
        for (const Run& r : runs)
            if (r.iterations > 0) PerIteration[r.benchmark_name()] = r.real_accumulated_time * 1e9 / static_cast<double>(r.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

// Needs its own main because the ratios can be worked out only once all the benchmarks have run
// and the reporter holds their times.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ours = reporter.PerIteration.find("BM_OurPhysicsWheelCar");
    auto theirs = reporter.PerIteration.find("BM_BulletRaycastVehicle");
    // A filter on the command line can leave either benchmark out; its name is then absent from
    // the map and the ratio isn't printed.
    if (ours != reporter.PerIteration.end() && theirs != reporter.PerIteration.end() && theirs->second > 0)
        std::printf("car step ratio (PhysicsWheel / btRaycastVehicle): %.2fx\n", ours->second / theirs->second);
    auto full = reporter.PerIteration.find("BM_GameFullCar");
    // For example, 12 000 ns for the game's car against 10 000 ns for Bullet's prints 1.20x. The
    // target is only printed; missing it doesn't change the exit code.
    if (full != reporter.PerIteration.end() && theirs != reporter.PerIteration.end() && theirs->second > 0)
        std::printf("full car step ratio (game car / btRaycastVehicle): %.2fx (target <= 1.5x)\n",
                    full->second / theirs->second);
    benchmark::Shutdown();
    return 0;
}
