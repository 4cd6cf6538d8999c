#include <cmath>
#include <utility>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "engine/mesh/Mesh.h"
#include "engine/physics/ConvexHullCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

namespace physicstest {

TEST_F(PhysicsFixture, DragDividesVelocityEachStep) {
    struct Case {
        float drag, angularDrag;
    };
    for (Case c : {Case{1.0f, 2.0f}, Case{0.0f, 0.0f}, Case{-3.0f, -1.0f}}) {
        SceneNode* n = Box("Body", {0, 10, 0}, {1, 1, 1}, 2);
        auto* rb = n->GetComponent<RigidBody>();
        rb->SetUseGravity(false);
        rb->SetDrag(c.drag);
        rb->SetAngularDrag(c.angularDrag);
        Steps(1);  // joins the world
        rb->SetVelocity({10, 0, 0});
        rb->SetAngularVelocity({0, 1, 0});
        Steps(10);
        float ld = std::max(c.drag, 0.0f), ad = std::max(c.angularDrag, 0.0f);
        EXPECT_NEAR(rb->Velocity().x, 10.0f / std::pow(1.0f + ld * 0.02f, 10.0f), 1e-3f) << c.drag;
        EXPECT_NEAR(rb->AngularVelocity().y, 1.0f / std::pow(1.0f + ad * 0.02f, 10.0f), 1e-3f) << c.angularDrag;
        SceneNode::Destroy(n);
        Steps(1);
    }
}

TEST_F(PhysicsFixture, DroppedBoxReportsEnterStayExitWithImpulseOfItsMomentum) {
    SceneNode* ground = Ground();
    auto* groundRec = ground->AddComponent<Recorder>();
    SceneNode* box = Box("Box", {0, 1.5f, 0}, {1, 1, 1}, 2);  // falls 1 m
    auto* rec = box->AddComponent<Recorder>();
    Vec3 lastVel{0};
    for (int i = 0; i < 100 && rec->Enter.empty(); ++i) {
        lastVel = box->GetComponent<RigidBody>()->Velocity();
        Steps(1);
    }
    ASSERT_EQ(rec->Enter.size(), 1u);
    const Collision& c = rec->Enter[0];
    EXPECT_EQ(c.OtherNode, ground);
    EXPECT_EQ(c.Body, nullptr);
    EXPECT_EQ(c.Other, ground->GetComponent<BoxCollider>());
    ASSERT_FALSE(c.Contacts.empty());
    for (auto& p : c.Contacts) {
        EXPECT_NEAR(p.Normal.y, 1.0f, 1e-3f);  // toward the box
        EXPECT_NEAR(p.Point.y, 0.0f, 0.05f);
        EXPECT_EQ(p.ThisCollider, box->GetComponent<BoxCollider>());
    }
    // The ground stops the box: impulse ≈ m·v at impact (plus the weight held this step).
    float expected = 2.0f * std::fabs(lastVel.y - 9.81f * 0.02f) + 2.0f * 9.81f * 0.02f;
    EXPECT_NEAR(c.Impulse.y, expected, 0.15f * expected);
    EXPECT_GT(c.RelativeVelocity.y, 3.5f);  // ground relative to the falling box: upward
    ASSERT_EQ(groundRec->Enter.size(), 1u);
    EXPECT_NEAR(groundRec->Enter[0].Impulse.y, -c.Impulse.y, 1e-4f);
    EXPECT_EQ(groundRec->Enter[0].Body, box->GetComponent<RigidBody>());
    EXPECT_NEAR(groundRec->Enter[0].Contacts[0].Normal.y, -1.0f, 1e-3f);

    Steps(20);
    EXPECT_GE(rec->Stay.size(), 19u);
    // Resting: the impulse per step carries the weight.
    EXPECT_NEAR(rec->Stay.back().Impulse.y, 2.0f * 9.81f * 0.02f, 0.05f);
    EXPECT_TRUE(rec->Exit.empty());

    box->SetPosition({0, 5, 0});  // teleported away
    Steps(1);
    ASSERT_EQ(rec->Exit.size(), 1u);
    EXPECT_EQ(rec->Exit[0].OtherNode, ground);
    EXPECT_TRUE(rec->Exit[0].Contacts.empty());
    EXPECT_EQ(groundRec->Exit.size(), 1u);
    EXPECT_NEAR(box->Position().y, 5.0f, 0.01f);
}

namespace {
struct TakesNoContacts : Component {
    bool WantsFrameCalls() const override { return false; }
};
// Only stays, its override private: the pair still has to be built for this side alone.
struct CountsStays : Component {
    bool WantsFrameCalls() const override { return false; }
    int Stays = 0;
    Vec3 Impulse{0};
    Vec3 LastNormal{0};

private:
    void OnContactStay(const Collision& c) override {
        ++Stays;
        Impulse += c.Impulse;
        if (!c.Contacts.empty()) LastNormal = c.Contacts[0].Normal;
    }
};
}  // namespace

// Sides are built only for the components that take the call; which others share the node, or
// whether the other side listens at all, changes nothing for them.
TEST_F(PhysicsFixture, ContactCallsReachTheirTakersWhateverElseSharesTheNode) {
    SceneNode* ground = Ground();
    ground->AddComponent<TakesNoContacts>();
    auto* groundStays = ground->AddComponent<CountsStays>();
    SceneNode* box = Box("Box", {0, 0.6f, 0}, {1, 1, 1}, 2);
    box->AddComponent<TakesNoContacts>();
    auto* rec = box->AddComponent<Recorder>();
    auto* boxStays = box->AddComponent<CountsStays>();
    // A second pair nobody listens to on either side: a box on a raised static platform.
    Box("Platform", {20, 1.5f, 0}, {4, 1, 4})->AddComponent<TakesNoContacts>();
    SceneNode* quiet = Box("Quiet", {20, 2.6f, 0}, {1, 1, 1}, 2);
    quiet->AddComponent<TakesNoContacts>();
    Steps(30);
    ASSERT_EQ(rec->Enter.size(), 1u);
    ASSERT_GE(rec->Stay.size(), 20u);
    EXPECT_EQ(boxStays->Stays, static_cast<int>(rec->Stay.size()));
    EXPECT_EQ(groundStays->Stays, static_cast<int>(rec->Stay.size()));
    Vec3 sum{0};
    for (const Collision& c : rec->Stay) sum += c.Impulse;
    EXPECT_EQ(boxStays->Impulse, sum);
    EXPECT_NEAR(groundStays->Impulse.y, -sum.y, 1e-4f) << "the ground's side is the box's mirrored";
    EXPECT_NEAR(groundStays->LastNormal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(quiet->Position().y, 2.5f, 0.02f) << "the quiet pair still collides";
}

// A fast body can be stopped in one step on a point Bullet keeps slightly apart; the hit must
// still be reported, with the speed it arrived at (damage is measured from it). The start moves
// through one step's travel so the wall is met at every phase of a step.
TEST_F(PhysicsFixture, AFastHitOnAWallIsReportedWithItsArrivalSpeed) {
    SceneNode* wall = Box("Wall", {0, 2, 10}, {20, 4, 2});
    std::vector<Vec3> hull;
    for (float x : {-0.9f, 0.9f})
        for (float y : {-0.6f, 0.6f})
            for (float z : {-2.0f, 2.0f}) hull.emplace_back(x, y, z);
    for (int k = 0; k < 60; ++k) {
        const float start = 0.01f * static_cast<float>(k);
        SceneNode* box = SceneNode::Create("Car");
        box->SetPosition({0, 2, start});
        box->AddComponent<ConvexHullCollider>()->SetPoints(hull);
        auto* rb = box->AddComponent<RigidBody>();
        rb->SetMass(1200);
        rb->SetUseGravity(false);
        auto* rec = box->AddComponent<Recorder>();
        Steps(1);
        rb->SetVelocity({0, 0, 30});
        for (int i = 0; i < 20 && rec->Enter.empty(); ++i) Steps(1);
        ASSERT_FALSE(rec->Enter.empty()) << start;
        EXPECT_EQ(rec->Enter[0].OtherNode, wall);
        EXPECT_LT(rec->Enter[0].RelativeVelocity.z, -25.0f) << "start " << start;
        SceneNode::Destroy(box);
        Steps(1);
    }
}

TEST_F(PhysicsFixture, DestroyedShapeGivesExitWithoutPointers) {
    Ground();
    SceneNode* box = Box("Box", {0, 0.5f, 0}, {1, 1, 1}, 1);
    auto* rec = box->AddComponent<Recorder>();
    Steps(5);
    ASSERT_EQ(rec->Enter.size(), 1u);
    SceneNode::Destroy(engine->ActiveScene()->FindRoot("Ground"));
    Steps(2);
    ASSERT_EQ(rec->Exit.size(), 1u);
    EXPECT_EQ(rec->Exit[0].OtherNode, nullptr);
    EXPECT_EQ(rec->Exit[0].Other, nullptr);
    Steps(10);
    EXPECT_LT(box->Position().y, 0.3f);  // falling now
}

// Destroys a node from inside its first contact call, as game code does (a shredder, a pickup).
struct DestroyOnEnter : Component {
    bool WantsFrameCalls() const override { return false; }
    SceneNode* Target = nullptr;
    void OnContactEnter(const Collision&) override {
        if (Target) SceneNode::Destroy(Target);
        Target = nullptr;
    }
};

TEST_F(PhysicsFixture, DestroyInsideContactEnterReachesTheOtherSideSafely) {
    // The box is side A of the pair (lower id), so its call runs first.
    for (bool destroyOther : {true, false}) {
        SceneNode* box = Box("Box", {0, 0.6f, 0}, {1, 1, 1}, 1);
        SceneNode* ground = Ground();
        ASSERT_LT(box->GetComponent<RigidBody>()->InstanceId(), ground->GetComponent<BoxCollider>()->InstanceId());
        auto* killer = box->AddComponent<DestroyOnEnter>();
        killer->Target = destroyOther ? ground : box;
        auto* boxRec = box->AddComponent<Recorder>();
        auto* groundRec = ground->AddComponent<Recorder>();
        Ref<Recorder> boxAlive(boxRec), groundAlive(groundRec);
        for (int i = 0; i < 50 && boxAlive && groundAlive && boxRec->Enter.empty(); ++i) Steps(1);
        Steps(3);
        if (destroyOther) {
            ASSERT_TRUE(boxAlive);
            EXPECT_EQ(boxRec->Enter.size(), 1u);
            EXPECT_FALSE(groundAlive);  // it heard nothing after its destroy
            ASSERT_EQ(boxRec->Exit.size(), 1u);
            EXPECT_EQ(boxRec->Exit[0].OtherNode, nullptr);
            EXPECT_EQ(boxRec->Exit[0].Other, nullptr);
        } else {
            ASSERT_TRUE(groundAlive);
            ASSERT_EQ(groundRec->Enter.size(), 1u) << "the surviving side still hears the contact";
            const Collision& c = groundRec->Enter[0];
            EXPECT_EQ(c.Body, nullptr);
            EXPECT_EQ(c.Other, nullptr);
            EXPECT_EQ(c.OtherNode, nullptr);
            ASSERT_FALSE(c.Contacts.empty());
            for (const auto& p : c.Contacts) EXPECT_EQ(p.OtherCollider, nullptr);
            EXPECT_EQ(groundRec->Exit.size(), 1u);
            EXPECT_TRUE(groundRec->Stay.empty());
        }
        SceneNode::Destroy(destroyOther ? box : ground);
        Steps(1);
    }
}

// Steps the world again from inside a contact call, once, as a slow-motion or replay script may.
struct StepFromStay : Component {
    bool WantsFrameCalls() const override { return false; }
    PhysicsWorld* World = nullptr;
    void OnContactStay(const Collision&) override {
        if (!World) return;
        PhysicsWorld* w = std::exchange(World, nullptr);
        w->Simulate(0.02f);
    }
};

TEST_F(PhysicsFixture, AStepTakenInsideAContactCallLeavesTheOuterStepsPairsWhole) {
    // Pairs go in id order: (first, ground) is delivered, and steps again, before (second, ground).
    SceneNode* first = Box("First", {-2, 0.5f, 0}, {1, 1, 1}, 1);
    SceneNode* second = Box("Second", {2, 0.5f, 0}, {1, 1, 1}, 1);
    SceneNode* ground = Ground();
    auto* rec = second->AddComponent<Recorder>();
    auto* stepper = first->AddComponent<StepFromStay>();
    Steps(5);
    ASSERT_EQ(rec->Enter.size(), 1u);
    const size_t before = rec->Stay.size();
    stepper->World = world.get();
    Steps(1);
    // The inner step's stay and the outer one's, both naming the ground.
    ASSERT_EQ(rec->Stay.size(), before + 2);
    for (size_t i = before; i < rec->Stay.size(); ++i) EXPECT_EQ(rec->Stay[i].OtherNode, ground) << i;
    Steps(3);
    EXPECT_EQ(rec->Enter.size(), 1u);
    EXPECT_TRUE(rec->Exit.empty());
    EXPECT_EQ(rec->Stay.back().OtherNode, ground);
    SceneNode::Destroy(ground);
    Steps(2);
    ASSERT_EQ(rec->Exit.size(), 1u);
}

TEST_F(PhysicsFixture, BodyWithTwoChildShapesRestsLevelAndReportsBoth) {
    Ground();
    SceneNode* car = SceneNode::Create("Car");
    car->SetPosition({0, 2, 0});
    auto* rb = car->AddComponent<RigidBody>();
    rb->SetMass(10);
    SceneNode* left = Box("Left", {-1, 2, 0}, {0.5f, 0.5f, 0.5f}, 0, car);
    SceneNode* right = Box("Right", {1, 2.5f, 0}, {0.5f, 1.5f, 0.5f}, 0, car);
    auto* rec = car->AddComponent<Recorder>();
    Steps(150);
    EXPECT_EQ(left->GetComponent<BoxCollider>()->AttachedBody(), rb);
    EXPECT_EQ(right->GetComponent<BoxCollider>()->AttachedBody(), rb);
    // Both feet on the ground: the car node sits 0.25 m up, level.
    EXPECT_NEAR(left->Position().y, 0.25f, 0.02f);
    EXPECT_NEAR(right->Position().y, 0.75f, 0.02f);
    EXPECT_NEAR(math::Angle(car->Rotation(), Quat(1, 0, 0, 0)), 0.0f, 1.0f);
    ASSERT_FALSE(rec->Stay.empty());
    bool sawLeft = false, sawRight = false;
    for (auto& p : rec->Stay.back().Contacts) {
        sawLeft |= p.ThisCollider == left->GetComponent<BoxCollider>();
        sawRight |= p.ThisCollider == right->GetComponent<BoxCollider>();
    }
    EXPECT_TRUE(sawLeft && sawRight);
    // The taller shape weighs more: the automatic centre of mass leans right.
    EXPECT_GT(rb->CenterOfMass().x, 0.2f);

    // Moving a shape node relative to the body re-shapes the compound.
    right->SetLocalPosition(right->LocalPosition() + Vec3(0, 1, 0));
    Steps(150);
    // Feet 2 m apart, bottoms now 1 m apart in height: it tips onto both, atan(1/2).
    EXPECT_NEAR(math::Angle(car->Rotation(), Quat(1, 0, 0, 0)), 26.57f, 1.5f);
}

TEST_F(PhysicsFixture, CentreOfMassChangeKeepsTheNodeAndChangesTheTurn) {
    SceneNode* n = Box("Body", {0, 3, 0}, {2, 1, 1}, 1);
    auto* rb = n->GetComponent<RigidBody>();
    rb->SetUseGravity(false);
    Steps(1);
    rb->SetCenterOfMass({0.5f, 0, 0});
    Steps(3);
    EXPECT_NEAR(glm::length(n->Position() - Vec3(0, 3, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(rb->WorldCenterOfMass().x, 0.5f, 1e-4f);
    // A push through the node origin now also turns the body: torque (-0.5,0,0) x (0,0,10) = 5 about +Y,
    // inertia (2² + 1²)/12 + 0.5² (moved to the new centre) = 0.6667.
    rb->AddForceAtPosition({0, 0, 10}, n->Position(), ForceMode::Impulse);
    EXPECT_NEAR(rb->AngularVelocity().y, 7.5f, 0.15f);
}

TEST_F(PhysicsFixture, ForceModesAndPointVelocity) {
    SceneNode* n = Box("Body", {0, 3, 0}, {1, 1, 1}, 4);
    auto* rb = n->GetComponent<RigidBody>();
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    Steps(1);
    rb->AddForce({8, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(rb->Velocity().x, 2.0f, 1e-5f);
    rb->AddForce({1, 0, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(rb->Velocity().x, 3.0f, 1e-5f);
    rb->AddForce({0, 40, 0}, ForceMode::Force);  // 10 m/s² for one step
    rb->AddForce({0, 0, 5}, ForceMode::Acceleration);
    Steps(1);
    EXPECT_NEAR(rb->Velocity().y, 0.2f, 1e-4f);
    EXPECT_NEAR(rb->Velocity().z, 0.1f, 1e-4f);
    rb->SetVelocity({0, 0, 0});
    rb->SetAngularVelocity({0, 2, 0});
    Vec3 v = rb->GetPointVelocity(n->Position() + Vec3(1, 0, 0));
    EXPECT_NEAR(v.z, -2.0f, 1e-4f);  // ω × r = (0,2,0) × (1,0,0)
}

TEST_F(PhysicsFixture, KinematicMovePushesAndManualStepping) {
    Ground();
    SceneNode* pusher = Box("Pusher", {-2, 0.5f, 0}, {1, 1, 1}, 1);
    auto* kin = pusher->GetComponent<RigidBody>();
    kin->SetIsKinematic(true);
    SceneNode* box = Box("Box", {0, 0.5f, 0}, {1, 1, 1}, 1);
    Steps(5);
    for (int i = 0; i < 50; ++i) {
        kin->MovePosition(pusher->Position() + Vec3(0.04f, 0, 0));
        Steps(1);
    }
    EXPECT_NEAR(pusher->Position().x, 0.0f, 1e-3f);
    EXPECT_GT(box->Position().x, 0.9f);

    // Manual stepping: the frame loop leaves the world alone, Simulate steps it.
    world->AutoSimulation = false;
    SceneNode* faller = Box("Faller", {5, 10, 0}, {1, 1, 1}, 1);
    Steps(1);
    Steps(10);
    EXPECT_FLOAT_EQ(faller->Position().y, 10.0f);
    world->Simulate(0.02f);
    world->Simulate(0.02f);
    EXPECT_LT(faller->Position().y, 10.0f);
    EXPECT_NEAR(faller->GetComponent<RigidBody>()->Velocity().y, -2 * 9.81f * 0.02f, 1e-3f);
}

TEST_F(PhysicsFixture, ContinuousDetectionStopsA60msBodyAtAThinRampAndTheGround) {
    // A 5 cm slab and a two-triangle ground; a 0.3 m ball at 60 m/s moves 1.2 m per step.
    std::vector<Vec3> verts{{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}};
    std::vector<uint32_t> tris{0, 2, 1, 0, 3, 2};
    struct Case {
        CollisionDetectionMode mode;
        bool holds;
    };
    for (Case c : {Case{CollisionDetectionMode::Continuous, true}, Case{CollisionDetectionMode::ContinuousSpeculative, true},
                   Case{CollisionDetectionMode::Discrete, false}}) {
        SceneNode* ground = SceneNode::Create("Mesh");
        ground->AddComponent<MeshCollider>()->SetTriangles(verts, tris);
        SceneNode* ramp = Box("Ramp", {10, 2, 0}, {0.05f, 4, 4});
        ramp->SetRotation(math::Euler(0, 0, 10));
        auto make = [&](const Vec3& pos, const Vec3& vel) {
            SceneNode* n = SceneNode::Create("Ball");
            n->SetPosition(pos);
            n->AddComponent<SphereCollider>()->Radius = 0.3f;
            auto* rb = n->AddComponent<RigidBody>();
            rb->SetMass(50);
            rb->SetUseGravity(false);
            rb->SetCollisionDetection(c.mode);
            rb->SetVelocity(vel);
            return n;
        };
        SceneNode* horizontal = make({6.9f, 2, 0}, {60, 0, 0});
        SceneNode* down = make({-5, 6.5f, 0}, {0, -60, 0});  // 0.5 m up after five steps, then past
        Steps(10);
        EXPECT_EQ(horizontal->Position().x < 10.0f, c.holds) << static_cast<int>(c.mode);
        EXPECT_EQ(down->Position().y > 0.0f, c.holds) << static_cast<int>(c.mode);
        for (SceneNode* n : {ground, ramp, horizontal, down}) SceneNode::Destroy(n);
        Steps(1);
    }
}

TEST_F(PhysicsFixture, LayerMatrixLetsBodiesPass) {
    SceneNode* ground = Ground();
    ground->Layer = 9;
    SceneNode* box = Box("Box", {0, 1, 0}, {1, 1, 1}, 1);
    box->Layer = 8;
    std::string err;
    EXPECT_FALSE(world->LoadLayerMatrix(R"({"ignore": [[8, 40]]})", &err));
    EXPECT_FALSE(err.empty());
    EXPECT_FALSE(world->LoadLayerMatrix("not json", &err));
    EXPECT_TRUE(world->GetLayerCollision(8, 9));
    ASSERT_TRUE(world->LoadLayerMatrix(R"({"ignore": [[9, 8]]})", &err));
    EXPECT_FALSE(world->GetLayerCollision(8, 9));
    EXPECT_FALSE(world->GetLayerCollision(9, 8));
    EXPECT_EQ(world->LayerCollisionMask(8), ~(1u << 9));
    Steps(50);
    EXPECT_LT(box->Position().y, -1.0f);
    // Back on: a new box lands.
    world->SetLayerCollision(8, 9, true);
    SceneNode* box2 = Box("Box2", {3, 1, 0}, {1, 1, 1}, 1);
    box2->Layer = 8;
    Steps(60);
    EXPECT_NEAR(box2->Position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsFixture, MeshOnDynamicBodyBecomesHullAndRuntimeRemovalFreesBody) {
    Ground();
    auto mesh = std::make_shared<Mesh>();
    mesh->Vertices = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f},
                      {-0.5f, 0.5f, -0.5f},  {0.5f, 0.5f, -0.5f},  {0.5f, 0.5f, 0.5f},  {-0.5f, 0.5f, 0.5f}};
    mesh->SubMeshes.push_back({{0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6}});
    SceneNode* n = SceneNode::Create("Hull");
    n->SetPosition({0, 2, 0});
    auto* mc = n->AddComponent<MeshCollider>();
    mc->SetMesh(mesh);
    auto* rb = n->AddComponent<RigidBody>();
    Steps(100);
    EXPECT_NEAR(n->Position().y, 0.5f, 0.03f);
    EXPECT_EQ(Log::CountContaining("MeshCollider on a dynamic body"), 1);
    // Clearing and re-setting the mesh rebuilds it (double size now).
    for (auto& v : mesh->Vertices) v *= 2.0f;
    mc->SetMesh(nullptr);
    Steps(1);
    mc->SetMesh(mesh);
    Steps(100);
    EXPECT_NEAR(n->Position().y, 1.0f, 0.05f);
    // Removing the body at run time leaves a static shape.
    SceneNode::Destroy(rb);
    Steps(1);
    n->SetPosition({0, 1.0f, 0});
    SceneNode* dropped = Box("Dropped", {0, 4, 0}, {0.5f, 0.5f, 0.5f}, 1);
    Steps(100);
    EXPECT_NEAR(n->Position().y, 1.0f, 1e-4f);
    EXPECT_NEAR(dropped->Position().y, 2.25f, 0.05f);
}


// A body the solver leaves with a non-finite state goes back to where it was, at rest, and says so
// once; its neighbours keep simulating.
TEST_F(PhysicsFixture, ABodyLeftNonFiniteIsPutBackAtRestWithOneWarning) {
    Ground();
    SceneNode* bad = Box("Limb", {0, 3, 0}, {0.3f, 0.3f, 0.3f}, 2);
    SceneNode* other = Box("Other", {3, 3, 0}, {0.3f, 0.3f, 0.3f}, 2);
    Steps(5);
    Vec3 before = bad->Position();
    int warnings = Log::WarningCount();
    auto* rb = bad->GetComponent<RigidBody>();
    rb->SetVelocity({std::nanf(""), 0, 0});
    Steps(1);
    EXPECT_TRUE(std::isfinite(bad->Position().x) && std::isfinite(bad->Position().y)) << "pose not restored";
    EXPECT_NEAR(glm::length(bad->Position() - before), 0.0f, 0.05f);
    EXPECT_EQ(rb->Velocity(), Vec3(0));
    EXPECT_EQ(Log::WarningCount(), warnings + 1);
    EXPECT_GE(Log::CountContaining("Limb left the solver with a non-finite state"), 1);
    Steps(50);  // falls again like any body, and the other one landed meanwhile
    EXPECT_LT(bad->Position().y, 0.5f);
    EXPECT_LT(other->Position().y, 0.5f);
}

}  // namespace physicstest
