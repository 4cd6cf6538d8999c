#include <array>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWheel.h"

namespace physicstest {

TEST(FrictionCurve, HitsItsKnotsWithFlatPeakAndTail) {
    FrictionCurve c{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    struct Case {
        float slip, value;
    };
    // Rise is ye·(2u − u²); fall is a smoothstep from 1 to 0.5.
    for (Case k : {Case{0, 0}, Case{0.2f, 0.75f}, Case{0.4f, 1.0f}, Case{-0.4f, 1.0f}, Case{0.6f, 0.75f},
                   Case{0.8f, 0.5f}, Case{5.0f, 0.5f}})
        EXPECT_NEAR(c.Evaluate(k.slip), k.value, 1e-5f) << k.slip;
    EXPECT_NEAR(c.Slope(0.4f), 0.0f, 1e-5f);
    EXPECT_NEAR(c.Slope(0.8f), 0.0f, 1e-5f);
    EXPECT_NEAR(c.Slope(0.0f), 5.0f, 1e-5f);  // 2·ye/xe
    EXPECT_LT(c.Slope(0.6f), 0.0f);
}

/// A 1500 kg box chassis on four wheels, 2.6 m wheelbase.
class WheelFixture : public PhysicsFixture {
protected:
    SceneNode* MakeCar(const Vec3& pos, const Quat& rot = Quat(1, 0, 0, 0)) {
        car = SceneNode::Create("Car");
        car->SetPositionAndRotation(pos, rot);
        SceneNode* shell = SceneNode::Create("Shell", car);
        shell->SetLocalPosition({0, 0.2f, 0});
        shell->AddComponent<BoxCollider>()->Size = {1.6f, 0.5f, 4.0f};
        body = car->AddComponent<RigidBody>();
        body->SetMass(1500);
        body->SetCenterOfMass({0, 0, 0});
        body->SetAngularDrag(0.05f);
        const std::array<Vec3, 4> mounts{Vec3{-0.8f, 0, 1.3f}, Vec3{0.8f, 0, 1.3f}, Vec3{-0.8f, 0, -1.3f}, Vec3{0.8f, 0, -1.3f}};
        for (size_t i = 0; i < 4; ++i) {
            SceneNode* w = SceneNode::Create("Wheel" + std::to_string(i), car);
            w->SetLocalPosition(mounts[i]);
            wheels[i] = w->AddComponent<PhysicsWheel>();
            wheels[i]->ConfigureVehicleSubsteps(40, 100, 20);
        }
        return car;
    }
    void ForWheels(const std::function<void(PhysicsWheel&)>& f) {
        for (auto* w : wheels) f(*w);
    }
    /// Forward speed of the chassis, m/s.
    float Speed() const { return glm::dot(body->Velocity(), car->Forward()); }

    SceneNode* car = nullptr;
    RigidBody* body = nullptr;
    std::array<PhysicsWheel*, 4> wheels{};
};

TEST_F(WheelFixture, SettlesOnItsSpringsAndRollsFreely) {
    Ground();
    MakeCar({0, 0.6f, 0});
    Steps(100);
    // Load per wheel 1500·9.81/4 = 3679 N; spring rest at half of 0.3 m travel, k = 35000:
    // travel 0.15 + 0.105 = 0.255, so the mount sits 0.65 − 0.255 = 0.395 m above the ground.
    for (auto* w : wheels) {
        ASSERT_TRUE(w->IsGrounded());
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_NEAR(hit.Force, 3679.0f, 40.0f);
        EXPECT_NEAR(w->Compression(), 0.255f, 0.004f);
        EXPECT_NEAR(hit.Normal.y, 1.0f, 1e-4f);
    }
    EXPECT_NEAR(car->Position().y, 0.395f, 0.005f);

    body->SetVelocity(car->Forward() * 10.0f);
    Steps(100);
    float vx = Speed();
    EXPECT_GT(vx, 9.0f);
    for (auto* w : wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_NEAR(w->AngularVelocity() * w->Radius, vx, 0.01f * vx);
        EXPECT_NEAR(hit.ForwardSlip, 0.0f, 0.01f);
        EXPECT_NEAR(hit.SidewaysSlip, 0.0f, 0.01f);
        EXPECT_NEAR(w->Rpm(), vx / w->Radius * 60.0f / (2 * Pi), 0.02f * w->Rpm());
    }
    Vec3 pos;
    Quat rot;
    wheels[0]->GetWorldPose(pos, rot);
    EXPECT_NEAR(pos.y, 0.35f, 0.01f);  // the wheel centre is one radius up
}

TEST_F(WheelFixture, LockedWheelsSlideAtTheAsymptote) {
    Ground();
    MakeCar({0, 0.4f, 0});
    Steps(50);
    body->SetVelocity(car->Forward() * 15.0f);
    ForWheels([](PhysicsWheel& w) { w.BrakeTorque = 1e5f; });
    Steps(1);
    float v0 = Speed();
    Steps(25);
    float v1 = Speed();
    for (auto* w : wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_EQ(w->AngularVelocity(), 0.0f);
        EXPECT_NEAR(hit.ForwardSlip, -1.0f, 1e-3f);
    }
    // Slip −1 is past the asymptote slip 0.8: friction 0.5 × load, deceleration 0.5 g.
    EXPECT_NEAR((v0 - v1) / 0.5f, 0.5f * 9.81f, 0.25f);
}

TEST_F(WheelFixture, DriftAngleReadsAsSidewaysSlip) {
    Ground();
    MakeCar({0, 0.4f, 0});
    Steps(50);
    // Sliding 11° to the right of the heading at 20 m/s.
    float a = 11.0f * Deg2Rad;
    body->SetVelocity(car->Forward() * (20.0f * std::cos(a)) + car->Right() * (20.0f * std::sin(a)));
    ForWheels([&](PhysicsWheel& w) { w.BrakeTorque = 0; });
    Steps(1);
    for (auto* w : wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_NEAR(hit.SidewaysSlip, 0.192f, 0.01f);
        EXPECT_NEAR(hit.SidewaysDir.x, 1.0f, 1e-3f);
    }
    // The tyres push the car back to the left.
    Steps(1);
    EXPECT_LT(glm::dot(body->Velocity(), car->Right()), 20.0f * std::sin(a) - 0.05f);
}

TEST_F(WheelFixture, BrakedCarHoldsOnASlopeAndRollsWhenReleased) {
    // 15° slope falling toward +Z.
    Quat tilt = math::Euler(15, 0, 0);
    SceneNode* ground = Box("Slope", {0, 0, 0}, {40, 1, 200});
    ground->SetRotation(tilt);
    MakeCar(tilt * Vec3(0, 0.5f + 0.4f, 0), tilt);
    body->SetSleepThresholds(0, 0);  // no help from sleeping
    ForWheels([](PhysicsWheel& w) { w.BrakeTorque = 3000; });
    Steps(50);
    Vec3 start = car->Position();
    Steps(500);
    EXPECT_LT(glm::length(car->Position() - start), 0.01f);
    ForWheels([](PhysicsWheel& w) { w.BrakeTorque = 0; });
    Steps(150);
    Vec3 moved = car->Position() - start;
    EXPECT_GT(glm::dot(moved, tilt * math::Forward), 2.0f);  // downhill is +Z along the slope
    EXPECT_GT(wheels[0]->Rpm(), 0.0f);
}

TEST_F(WheelFixture, FullTorqueFromStandstillSpinsPastThePeak) {
    Ground();
    MakeCar({0, 0.4f, 0});
    Steps(50);
    ForWheels([](PhysicsWheel& w) { w.MotorTorque = 6000; });
    float maxSlip = 0;
    for (int i = 0; i < 10; ++i) {
        Steps(1);
        WheelHit hit;
        ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
        maxSlip = std::max(maxSlip, hit.ForwardSlip);
    }
    EXPECT_GT(maxSlip, 0.8f);  // past the peak (0.4) and the asymptote (0.8)
    float v0 = Speed();
    Steps(25);
    float v1 = Speed();
    // Wheelspin: traction is the asymptote value, 0.5 × weight.
    EXPECT_NEAR((v1 - v0) / 0.5f, 0.5f * 9.81f, 0.3f);
}

TEST_F(WheelFixture, SteeringTurnsTheWheelAndTheCar) {
    Ground();
    MakeCar({0, 0.4f, 0});
    Steps(50);
    body->SetVelocity(car->Forward() * 10.0f);
    wheels[0]->SteerAngle = wheels[1]->SteerAngle = 10;
    Vec3 p;
    Quat r;
    wheels[0]->GetWorldPose(p, r);
    EXPECT_NEAR((r * math::Forward).x, std::sin(10 * Deg2Rad), 0.02f);
    Steps(50);
    EXPECT_GT(car->Position().x, 0.3f);  // turned right
    // Airborne: not grounded, free spin decays with the brake.
    car->SetPosition({0, 5, 0});
    Steps(1);
    EXPECT_FALSE(wheels[0]->IsGrounded());
    WheelHit hit;
    EXPECT_FALSE(wheels[0]->GetGroundHit(hit));
    wheels[0]->BrakeTorque = 1e4f;
    Steps(1);
    EXPECT_EQ(wheels[0]->Rpm(), 0.0f);
}

// The world steps its wheels in groups with their spin loops interleaved; that must give the same
// bits as stepping each wheel alone. Two identical cars share a pose on layers that ignore each
// other: one car's wheels are stepped by the world, the other's by hand, one by one.
TEST_F(WheelFixture, GroupedWheelStepsMatchSteppingOneByOne) {
    Ground();
    world->SetLayerCollision(1, 2, false);
    world->AutoSimulation = false;
    struct Rig {
        SceneNode* Car;
        RigidBody* Body;
        std::vector<PhysicsWheel*> Wheels;
    };
    // Seven wheels, six on the ground (more than one register of lanes): different torques, a
    // brake, a steer, other sub-step counts, and one mounted too high to reach the ground, between
    // grounded ones.
    const std::array<Vec3, 7> mounts{Vec3{-0.8f, 0, 1.3f}, Vec3{0.8f, 0, 1.3f}, Vec3{0, 2, 0}, Vec3{-0.8f, 0, -1.3f},
                                     Vec3{0.8f, 0, -1.3f}, Vec3{-0.8f, 0, 0}, Vec3{0.8f, 0, 0}};
    auto make = [&](int layer) {
        Rig r;
        r.Car = SceneNode::Create("Car");
        r.Car->Layer = layer;
        r.Car->SetPosition({0, 0.45f, 0});
        SceneNode* shell = SceneNode::Create("Shell", r.Car);
        shell->Layer = layer;
        shell->SetLocalPosition({0, 0.2f, 0});
        shell->AddComponent<BoxCollider>()->Size = {1.6f, 0.5f, 4.0f};
        r.Body = r.Car->AddComponent<RigidBody>();
        r.Body->SetMass(1500);
        return r;
    };
    auto addWheels = [&](Rig& r, bool byWorld) {
        for (size_t i = 0; i < mounts.size(); ++i) {
            SceneNode* n = SceneNode::Create("Wheel" + std::to_string(i), r.Car);
            n->Layer = r.Car->Layer;
            n->SetLocalPosition(mounts[i]);
            auto* w = n->AddComponent<PhysicsWheel>();
            if (!byWorld) w->SetEnabled(false);
            w->ConfigureVehicleSubsteps(40, i == 1 ? 20 : (i == 4 ? 7 : (i == 6 ? 50 : 100)), 20);
            // The spun wheel's curve falls slowly, so its slip stays between peak and tail.
            if (i == 3) w->ForwardFriction.AsymptoteSlip = 20;
            r.Wheels.push_back(w);
        }
    };
    Rig grouped = make(1), single = make(2);
    world->Simulate(0.02f);  // the bodies join the world; a wheel stepped by hand needs that first
    addWheels(grouped, true);
    addWheels(single, false);
    for (int step = 0; step < 150; ++step) {
        for (Rig* r : {&grouped, &single}) {
            const std::array<float, 7> motor{0, 150, 300, step < 80 ? 2500.0f : 0.0f, 400, 0, step < 60 ? 1200.0f : -200.0f};
            for (size_t i = 0; i < r->Wheels.size(); ++i) {
                r->Wheels[i]->MotorTorque = motor[i];
                r->Wheels[i]->BrakeTorque = i == 0 && step > 100 ? 900.0f : 0.0f;
                r->Wheels[i]->SteerAngle = i < 2 ? 6.0f : 0.0f;
            }
        }
        for (PhysicsWheel* w : single.Wheels) w->Step(0.02f);
        world->Simulate(0.02f);
        for (size_t i = 0; i < mounts.size(); ++i) {
            PhysicsWheel& a = *grouped.Wheels[i];
            PhysicsWheel& b = *single.Wheels[i];
            ASSERT_EQ(a.AngularVelocity(), b.AngularVelocity()) << "wheel " << i << " step " << step;
            ASSERT_EQ(a.Compression(), b.Compression()) << "wheel " << i << " step " << step;
            ASSERT_EQ(a.IsGrounded(), b.IsGrounded()) << "wheel " << i << " step " << step;
            WheelHit ha, hb;
            if (a.GetGroundHit(ha) && b.GetGroundHit(hb)) {
                ASSERT_EQ(ha.ForwardSlip, hb.ForwardSlip) << "wheel " << i << " step " << step;
                ASSERT_EQ(ha.SidewaysSlip, hb.SidewaysSlip) << "wheel " << i << " step " << step;
                ASSERT_EQ(ha.Force, hb.Force) << "wheel " << i << " step " << step;
            }
        }
        ASSERT_EQ(grouped.Car->Position(), single.Car->Position()) << "step " << step;
        ASSERT_EQ(grouped.Body->Velocity(), single.Body->Velocity()) << "step " << step;
    }
    // The run covered what it meant to: the car drove off, the high wheel never touched.
    EXPECT_GT(glm::length(grouped.Body->Velocity()), 3.0f);
    EXPECT_FALSE(grouped.Wheels[2]->IsGrounded());
    EXPECT_TRUE(grouped.Wheels[3]->IsGrounded());
}

// The wheels of a group cast their rays together; each must meet exactly what a lone ray from its
// mount meets: the nearest of overlapping shapes, a loose crate, a slope, and not its own chassis,
// a trigger or a layer its car does not collide with. The two cars' wheels are interleaved, so a
// group holds rays that ignore different bodies.
TEST_F(WheelFixture, GroupedWheelRaysMeetWhatALoneRayMeets) {
    Ground();
    world->SetLayerCollision(1, 3, false);
    Box("Plate", {0.8f, 0.05f, 1.3f}, {1, 0.1f, 1});  // on the ground: nearer
    SceneNode* ramp = Box("Ramp", {-0.8f, 0.1f, -1.3f}, {1, 0.4f, 1});
    ramp->SetRotation(math::Euler(15, 0, 10));
    Box("Crate", {0.8f, 0.15f, -1.3f}, {0.6f, 0.3f, 0.6f}, 30);
    Box("Trigger", {9.2f, 0.2f, 1.3f}, {1, 0.4f, 1})->GetComponent<BoxCollider>()->IsTrigger = true;
    SceneNode* hidden = Box("OtherLayer", {10.8f, 0.2f, 1.3f}, {1, 0.4f, 1});
    hidden->Layer = 3;
    auto makeCar = [&](float x) {
        SceneNode* c = SceneNode::Create("Car");
        c->Layer = 1;
        c->SetPosition({x, 0.5f, 0});
        SceneNode* shell = SceneNode::Create("Shell", c);
        shell->Layer = 1;
        shell->SetLocalPosition({0, 0.6f, 0});
        shell->AddComponent<BoxCollider>()->Size = {1.6f, 0.5f, 4.0f};
        c->AddComponent<RigidBody>()->SetMass(1500);
        return c;
    };
    SceneNode* cars[2] = {makeCar(0), makeCar(10)};
    const std::array<Vec3, 4> mounts{Vec3{-0.8f, 0, 1.3f}, Vec3{0.8f, 0, 1.3f}, Vec3{-0.8f, 0, -1.3f}, Vec3{0.8f, 0, -1.3f}};
    std::vector<PhysicsWheel*> all;
    for (size_t i = 0; i < mounts.size(); ++i)
        for (SceneNode* c : cars) {
            SceneNode* n = SceneNode::Create("Wheel", c);
            n->Layer = 1;
            // Car 2's third wheel hangs too high to reach anything.
            n->SetLocalPosition(c == cars[1] && i == 2 ? mounts[i] + Vec3(0, 3, 0) : mounts[i]);
            auto* w = n->AddComponent<PhysicsWheel>();
            w->SetEnabled(false);  // stepped by hand below, all at once
            all.push_back(w);
        }
    world->AutoSimulation = false;
    world->Simulate(0.02f);
    PhysicsWheel::StepAll(all.data(), all.size(), 0.02f);
    int grounded = 0;
    for (size_t k = 0; k < all.size(); ++k) {
        PhysicsWheel& w = *all[k];
        SceneNode* n = w.Node();
        RaycastHit want;
        bool wantHit = Physics::Raycast(n->TransformPoint(w.Center), -(n->Rotation() * math::Up), w.SuspensionDistance + w.Radius,
                                        world->LayerCollisionMask(1), QueryTriggers::Ignore, want);
        WheelHit got;
        ASSERT_EQ(w.GetGroundHit(got), wantHit) << "wheel " << k;
        if (!wantHit) continue;
        ++grounded;
        EXPECT_EQ(got.Point, want.Point) << "wheel " << k << " on " << want.Node->Name;
        EXPECT_EQ(got.Normal, want.Normal) << "wheel " << k << " on " << want.Node->Name;
        EXPECT_EQ(got.Collider, want.Collider) << "wheel " << k << " on " << want.Node->Name;
    }
    EXPECT_EQ(grounded, 7);
}

// A wheel whose spin a blown-up step made NaN starts again at rest instead of spinning NaN for
// ever (the engine reading it would stay NaN too).
TEST_F(WheelFixture, ANonFiniteSpinStartsAgainAtRest) {
    Ground();
    MakeCar({0, 0.4f, 0});
    Steps(50);
    int warnings = Log::WarningCount();
    wheels[0]->MotorTorque = std::nanf("");
    Steps(1);
    ASSERT_FALSE(std::isfinite(wheels[0]->Rpm())) << "the fixture no longer makes a NaN spin";
    wheels[0]->MotorTorque = 0;
    Steps(1);
    EXPECT_TRUE(std::isfinite(wheels[0]->Rpm()));
    EXPECT_GT(Log::WarningCount(), warnings);  // the wheel's line (the car body says so too)
    EXPECT_GE(Log::CountContaining("had a non-finite state and starts again at rest"), 1);
    Steps(20);
    EXPECT_TRUE(std::isfinite(car->Position().y) && car->Position().y < 1.0f) << "the car did not settle again";
}

}  // namespace physicstest
