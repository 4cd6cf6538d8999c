#include <functional>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"

namespace physicstest {

TEST_F(PhysicsFixture, RaysRespectLayerMasksAndTriggers) {
    SceneNode* near = Box("Near", {0, 0, 5}, {1, 1, 1});
    near->Layer = 3;
    SceneNode* trig = Box("Trigger", {0, 0, 3}, {1, 1, 1});
    trig->GetComponent<BoxCollider>()->IsTrigger = true;
    SceneNode* far = Box("Far", {0, 0, 10}, {1, 1, 1}, 1);
    far->GetComponent<RigidBody>()->SetUseGravity(false);
    Steps(1);
    struct Case {
        uint32_t mask;
        QueryTriggers triggers;
        const char* expect;
        float distance;
    };
    for (Case c : {Case{AllLayers, QueryTriggers::Ignore, "Near", 4.5f}, Case{AllLayers, QueryTriggers::Collide, "Trigger", 2.5f},
                   Case{~(1u << 3), QueryTriggers::Ignore, "Far", 9.5f}, Case{1u << 3, QueryTriggers::Ignore, "Near", 4.5f},
                   Case{1u << 7, QueryTriggers::Collide, nullptr, 0}}) {
        RaycastHit hit;
        bool got = Physics::Raycast({0, 0, 0}, {0, 0, 2}, 100, c.mask, c.triggers, hit);
        if (!c.expect) {
            EXPECT_FALSE(got);
            continue;
        }
        ASSERT_TRUE(got) << c.expect;
        EXPECT_EQ(hit.Node->Name, c.expect);
        EXPECT_NEAR(hit.Distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.Point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.Normal.z, -1.0f, 1e-3f);
        EXPECT_EQ(hit.Body, hit.Node->GetComponent<RigidBody>());
    }
    // Exact against a large box (the suspension rays rely on it; Bullet's default convex ray test is
    // off by a millimetre or two here).
    SceneNode* slab = Box("Slab", {0, -20.5f, 0}, {200, 1, 200});
    Steps(1);
    for (float x : {0.0f, 0.3f, 1.7f, 13.3f}) {
        RaycastHit h;
        ASSERT_TRUE(Physics::Raycast({x, -19.6f, 0.37f}, {0, -1, 0}, 1.0f, AllLayers, QueryTriggers::Ignore, h));
        EXPECT_EQ(h.Node, slab);
        EXPECT_NEAR(h.Distance, 0.4f, 1e-4f) << x;
    }
    // Out of reach.
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.0f, AllLayers, QueryTriggers::Ignore, hit));
    // All hits, nearest first, capped.
    auto all = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100, AllLayers, QueryTriggers::Collide, 8);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].Node, trig);
    EXPECT_EQ(all[1].Node, near);
    EXPECT_EQ(all[2].Node, far);
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100, AllLayers, QueryTriggers::Collide, 2).size(), 2u);
    // A sphere cast reaches the side of the box the ray misses.
    RaycastHit sh;
    ASSERT_TRUE(Physics::SphereCast({0.9f, 0, 0}, 0.5f, {0, 0, 1}, 100, AllLayers, QueryTriggers::Ignore, sh));
    EXPECT_EQ(sh.Node, near);
    // Box edges are rounded by the 4 cm collision margin: the edge line sits at (0.46, 4.54) and the
    // sphere reaches it at 0.54 from its centre.
    EXPECT_NEAR(sh.Distance, 4.54f - std::sqrt(0.54f * 0.54f - 0.44f * 0.44f), 0.005f);
    EXPECT_FALSE(Physics::Raycast({0.9f, 0, 0}, {0, 0, 1}, 100, AllLayers, QueryTriggers::Ignore, hit));
    auto overlap = Physics::OverlapSphere({0, 0, 4.2f}, 0.5f);
    ASSERT_EQ(overlap.size(), 1u);
    EXPECT_EQ(overlap[0]->Node(), near);
}

TEST_F(PhysicsFixture, TriggersNeedRealOverlapAndTellBothSides) {
    // A box turned 45° about Y: its bounding box corner is empty space.
    SceneNode* zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
    zone->SetRotation(math::Euler(0, 45, 0));
    zone->GetComponent<BoxCollider>()->IsTrigger = true;
    auto* zoneRec = zone->AddComponent<Recorder>();
    SceneNode* ball = SceneNode::Create("Ball");
    ball->SetPosition({1.2f, 0, 1.2f});  // inside the AABB (±1.414), outside the box
    ball->AddComponent<SphereCollider>()->Radius = 0.2f;
    auto* rb = ball->AddComponent<RigidBody>();
    rb->SetUseGravity(false);
    auto* ballRec = ball->AddComponent<Recorder>();
    Steps(5);
    EXPECT_TRUE(zoneRec->TriggerEnter.empty());
    EXPECT_TRUE(ballRec->TriggerEnter.empty());
    // Inside for real.
    ball->SetPosition({0.5f, 0, 0.5f});
    Steps(3);
    ASSERT_EQ(zoneRec->TriggerEnter.size(), 1u);
    EXPECT_EQ(zoneRec->TriggerEnter[0], "Ball");
    ASSERT_EQ(ballRec->TriggerEnter.size(), 1u);
    EXPECT_EQ(ballRec->TriggerEnter[0], "Zone");
    EXPECT_GE(zoneRec->TriggerStay.size(), 1u);
    EXPECT_TRUE(zoneRec->Enter.empty());  // no contact calls for triggers
    EXPECT_NEAR(glm::length(ball->Position() - Vec3(0.5f, 0, 0.5f)), 0.0f, 1e-4f);  // not pushed
    // Disabling the ball's shape is an exit on both sides.
    ball->GetComponent<SphereCollider>()->SetEnabled(false);
    Steps(1);
    ASSERT_EQ(zoneRec->TriggerExit.size(), 1u);
    EXPECT_EQ(ballRec->TriggerExit.size(), 1u);
    // Back on, then moved out.
    ball->GetComponent<SphereCollider>()->SetEnabled(true);
    Steps(2);
    EXPECT_EQ(zoneRec->TriggerEnter.size(), 2u);
    ball->SetPosition({5, 0, 0});
    Steps(2);
    EXPECT_EQ(zoneRec->TriggerExit.size(), 2u);
    EXPECT_EQ(ballRec->TriggerExit.size(), 2u);
}

TEST_F(PhysicsFixture, TriggerChildOfABodyReportsToTheBodyNodeAndIgnoresItsOwnBody) {
    Ground();
    SceneNode* car = Box("Car", {0, 0.5f, 0}, {1, 1, 1}, 10);
    auto* carRec = car->AddComponent<Recorder>();
    SceneNode* sensor = Box("Sensor", {0, 0.5f, 0}, {3, 3, 3}, 0, car);
    sensor->GetComponent<BoxCollider>()->IsTrigger = true;
    SceneNode* other = Box("Other", {1.2f, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, 1);
    Steps(5);
    // The sensor sees the other box and the ground, never the car itself.
    std::vector<std::string> names = carRec->TriggerEnter;
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Ground", "Other"}));
    EXPECT_EQ(sensor->GetComponent<BoxCollider>()->AttachedBody(), car->GetComponent<RigidBody>());
    (void)other;
}

// The world only recomputes a shape's pose when a local pose on its node's way up changed; every
// kind of change must still move the shape in the world.
TEST_F(PhysicsFixture, ShapesFollowAnyChangeAboveThem) {
    struct Case {
        const char* name;
        std::function<void(SceneNode& holder, SceneNode& mid, SceneNode& shape)> change;
        float x;       // probe column after the change; the box top is expected at topY
        float topY;
        float missX;   // a column the box has left
    };
    const float none = -100;  // no column to check
    // Holder at x = 3 and Mid at x = -3 below it: the box starts at the origin, 1 × 1 × 3 m.
    const std::vector<Case> cases{
        {"root moved", [](SceneNode& h, SceneNode&, SceneNode&) { h.SetLocalPosition({6, 0, 0}); }, 3, 0.5f, 0},
        {"middle turned", [](SceneNode&, SceneNode& m, SceneNode&) { m.SetLocalRotation(glm::angleAxis(90 * Deg2Rad, Vec3(1, 0, 0))); },
         0, 1.5f, none},
        {"own scale", [](SceneNode&, SceneNode&, SceneNode& s) { s.SetLocalScale({1, 3, 1}); }, 0, 1.5f, none},
        {"centre", [](SceneNode&, SceneNode&, SceneNode& s) { s.GetComponent<BoxCollider>()->Center = {0, 1, 0}; }, 0, 1.5f, none},
        {"root scaled", [](SceneNode& h, SceneNode&, SceneNode&) { h.SetLocalScale({2, 2, 2}); }, -2.2f, 1.0f, 0},
        {"re-parented", [](SceneNode&, SceneNode&, SceneNode& s) {
             SceneNode* other = SceneNode::Create("Other");
             other->SetPosition({-4, 0, 0});
             s.SetParent(other, false);
         }, -4, 0.5f, 0},
        {"middle detached", [](SceneNode&, SceneNode& m, SceneNode&) { m.SetParent(nullptr, false); }, -3, 0.5f, 0},
    };
    for (const Case& c : cases) {
        SceneNode* holder = SceneNode::Create("Holder");
        holder->SetPosition({3, 0, 0});
        SceneNode* mid = SceneNode::Create("Mid", holder);
        mid->SetLocalPosition({-3, 0, 0});
        SceneNode* shape = Box("Shape", {0, 0, 0}, {1, 1, 3}, 0, mid);
        Steps(2);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20, AllLayers, QueryTriggers::Ignore, hit)) << c.name;
        EXPECT_NEAR(hit.Point.y, 0.5f, 1e-3f) << c.name;
        c.change(*holder, *mid, *shape);
        Steps(1);
        ASSERT_TRUE(Physics::Raycast({c.x, 10, 0}, {0, -1, 0}, 20, AllLayers, QueryTriggers::Ignore, hit)) << c.name;
        EXPECT_EQ(hit.Node, shape) << c.name;
        EXPECT_NEAR(hit.Point.y, c.topY, 1e-3f) << c.name;
        if (c.missX != none) {
            EXPECT_FALSE(Physics::Raycast({c.missX, 10, 0}, {0, -1, 0}, 20, AllLayers, QueryTriggers::Ignore, hit)) << c.name;
        }
        SceneNode* otherRoot = shape->Parent() != mid ? shape->Parent() : (mid->Parent() ? nullptr : mid);
        SceneNode::Destroy(holder);
        if (otherRoot) SceneNode::Destroy(otherRoot);
        Steps(1);
    }
}

// A shape of a body follows its own node inside the body, and the body's scale.
TEST_F(PhysicsFixture, BodyShapesFollowTheirNodesAndTheBodyScale) {
    SceneNode* car = Box("Car", {0, 0, 0}, {1, 1, 1}, 10);
    auto* body = car->GetComponent<RigidBody>();
    body->SetUseGravity(false);
    SceneNode* arm = SceneNode::Create("Arm", car);
    SceneNode* bumper = Box("Bumper", {0, 0, 0}, {1, 1, 1}, 0, arm);
    Steps(2);
    auto topAt = [](float x) {
        RaycastHit hit;
        return Physics::Raycast({x, 10, 0}, {0, -1, 0}, 20, AllLayers, QueryTriggers::Ignore, hit) ? hit.Point.y : -1.0f;
    };
    EXPECT_NEAR(topAt(0), 0.5f, 1e-3f);
    bumper->SetLocalPosition({3, 0, 0});
    Steps(1);
    EXPECT_NEAR(topAt(3), 0.5f, 1e-3f);
    arm->SetLocalRotation(glm::angleAxis(90 * Deg2Rad, Vec3(0, 0, 1)));  // (3, 0) turns to (0, 3)
    Steps(1);
    EXPECT_EQ(topAt(3), -1.0f);
    EXPECT_NEAR(topAt(0), 3.5f, 1e-3f);
    car->SetLocalScale({2, 2, 2});
    Steps(1);
    EXPECT_NEAR(topAt(0), 7.0f, 1e-3f);
    EXPECT_NEAR(topAt(0.8f), 7.0f, 1e-3f);  // wider too
}

}  // namespace physicstest

namespace physicstest {

// The camera's obstacle ray: the first static hit of a capped RaycastAll, answered without listing
// everything. Compared bit for bit with the list over rays fanned out from inside a car of several
// parts, through a moving barrel and a trigger towards two coincident walls and the ground.
TEST_F(PhysicsFixture, FirstStaticHitMatchesTheFirstStaticEntryOfTheHitList) {
    Ground();
    SceneNode* car = SceneNode::Create("Car");
    car->SetPosition({0, 1, 0});
    auto* body = car->AddComponent<RigidBody>();
    body->SetMass(1000);
    body->SetUseGravity(false);
    struct Part {
        const char* name;
        Vec3 pos, size;
    };
    for (Part p : {Part{"Hull", {0, 0, 0}, {2, 1, 4}}, Part{"Seat", {0, 0.2f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                   Part{"Rear", {0, 0, -1.8f}, {1.8f, 0.6f, 0.3f}}, Part{"Spoiler", {0, 0.6f, -1.9f}, {1.8f, 0.1f, 0.4f}},
                   Part{"Bumper", {0, -0.3f, -2.1f}, {2, 0.3f, 0.2f}}}) {
        SceneNode* n = SceneNode::Create(p.name, car);
        n->SetLocalPosition(p.pos);
        n->AddComponent<BoxCollider>()->Size = p.size;
    }
    Box("Barrel", {0, 1.5f, -4}, {0.6f, 0.6f, 0.6f}, 50)->GetComponent<RigidBody>()->SetUseGravity(false);
    Box("Zone", {0, 1.5f, -5}, {1, 1, 1})->GetComponent<BoxCollider>()->IsTrigger = true;
    SceneNode* wall = Box("Wall", {0, 2, -7}, {10, 4, 0.5f});
    Box("WallTwin", {0, 2, -7}, {10, 4, 0.5f});
    Steps(1);

    int walls = 0, hidden = 0, misses = 0;
    for (Vec3 origin : {Vec3(0, 1.2f, 0.2f), Vec3(0.3f, 1.0f, -1.0f), Vec3(0, 1.5f, -1.7f)})
        for (float x = -1.2f; x <= 1.21f; x += 0.4f)
            for (float y = -0.6f; y <= 0.61f; y += 0.2f)
                for (size_t cap : {1u, 2u, 3u, 4u, 6u}) {
                    Vec3 dir(x, y, -1);
                    RaycastHit got;
                    bool found = Physics::RaycastFirstStatic(origin, dir, 12, AllLayers, cap, got);
                    const RaycastHit* want = nullptr;
                    auto list = Physics::RaycastAll(origin, dir, 12, AllLayers, QueryTriggers::Ignore, cap);
                    for (const auto& h : list)
                        if (!h.Body) {
                            want = &h;
                            break;
                        }
                    SCOPED_TRACE(::testing::Message() << "origin " << origin.y << "," << origin.z << " dir " << x << ","
                                                      << y << " cap " << cap);
                    ASSERT_EQ(found, want != nullptr);
                    if (!want) {
                        bool staticBeyond = Physics::RaycastFirstStatic(origin, dir, 12, AllLayers, 100, got);
                        (staticBeyond ? hidden : misses)++;
                        continue;
                    }
                    EXPECT_EQ(got.Collider, want->Collider);
                    EXPECT_EQ(got.Node, want->Node);
                    EXPECT_EQ(got.Body, nullptr);
                    EXPECT_EQ(got.Distance, want->Distance);
                    EXPECT_EQ(got.Point, want->Point);
                    EXPECT_EQ(got.Normal, want->Normal);
                    if (got.Node == wall) ++walls;
                }
    // The fan has to meet every outcome: the wall, a wall pushed off the list by car parts, nothing.
    EXPECT_GT(walls, 0);
    EXPECT_GT(hidden, 0);
    EXPECT_GT(misses, 0);
    // Layer mask and the edge cases of a ray that cannot be cast.
    RaycastHit h;
    EXPECT_FALSE(Physics::RaycastFirstStatic({0, 1.5f, -6}, {0, 0, -1}, 12, 1u << 7, 4, h));
    EXPECT_TRUE(Physics::RaycastFirstStatic({0, 1.5f, -6}, {0, 0, -1}, 12, AllLayers, 4, h));
    EXPECT_FALSE(Physics::RaycastFirstStatic({0, 1.5f, -6}, {0, 0, -1}, 12, AllLayers, 0, h));
    EXPECT_FALSE(Physics::RaycastFirstStatic({0, 1.5f, -6}, {0, 0, 0}, 12, AllLayers, 4, h));
    EXPECT_FALSE(Physics::RaycastFirstStatic({0, 1.5f, -6}, {0, 0, -1}, 0, AllLayers, 4, h));
}

}  // namespace physicstest
