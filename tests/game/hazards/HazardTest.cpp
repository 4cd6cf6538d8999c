/*
 * Checks what hurts or removes a car: impacts, leaving the map, drowning and the shredder, along
 * with the respawn that follows. HazardFixture builds flat ground, a box car owned by the player
 * and one respawn point, then counts finished respawns through OnRestart. Tests place or push
 * bodies, advance simulated time with Tick and RunFor, and read health, the control block, the
 * restart count and quest reports. Many waits are chosen to fall just inside or outside a
 * cool-down, so changing a duration can change which rule is tested. GameServices is global state,
 * so it is reset both before and after a test.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/AssetDatabase.h"
#include "engine/input/InputModule.h"
#include "engine/mesh/Gradient.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTypes.h"
#include "game/hazards/CarShredderTrigger.h"
#include "game/hazards/OutOfBounds.h"
#include "game/main/GameServices.h"
#include "game/hazards/RespawnManager.h"
#include "game/hazards/VehicleHealth.h"
#include "game/hazards/WaterSystem.h"
#include "game/player/PlayerController.h"
#include "game/vehicle/CarController.h"
#include "support/game/QuestCounter.h"
#include "support/PhysicsFixture.h"
#include "support/TestPaths.h"

namespace hazardtest {
namespace {

/// Stands in for the ragdoll driver, which lives in a library above this one.
struct FakeDriver : game::IRespawnDriver {
    // Tests flip this to switch between a seated driver and a thrown one.
    bool Kicked = false;
    bool DriverIsKicked() const override { return Kicked; }
    engine::OrbitCamera* DriverOrbitCam() const override { return nullptr; }
    engine::SceneNode* DriverHips() const override { return nullptr; }
    engine::SceneNode* DriverRagdollNode() const override { return Body; }
    // Null until a test supplies a thrown body; the fixture does not own the node.
    engine::SceneNode* Body = nullptr;
    bool ResetKickBar() override { return true; }
    void RestartDriver(engine::SceneNode*) override {}
};

/// Flat ground, the player's box car with its health and a respawn manager with one point.
class HazardFixture : public testsupport::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        engine::AssetDatabase::SetRoot(testsupport::AssetsDir());  // the game's layer names
        input = std::make_unique<engine::InputModule>(false);
        // The engine gets a plain pointer, so the module has to outlive the engine's shutdown in
        // TearDown.
        engine->AddModule(input.get(), -100);
        quests = std::make_unique<testsupport::QuestCounter>();
        game::GameServices::Reset();

        auto* ground = engine::SceneNode::Create("Ground");
        // A box one unit high centred at -0.5 puts the ground's surface at y = 0, and a car
        // centred at 0.5 stands right on it.
        ground->SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->Size = {400, 1, 400};

        car = MakeCar("Car", {0, 0.5f, 0});
        auto* playerNode = engine::SceneNode::Create("Player");
        playerNode->AddComponent<game::PlayerController>()->Car.Reset(car);

        auto* respawnNode = engine::SceneNode::Create("Respawn");
        respawn = respawnNode->AddComponent<game::RespawnManager>();
        auto* point = engine::SceneNode::Create("Respawn Point");
        // Far enough from the car's start at x = 0 that a respawn is plain from its x position
        // alone.
        point->SetPosition({50, 0, 0});
        respawn->RespawnPoints.emplace_back(point);
        respawn->OnRestart.AddListener([this] { ++restarts; });
    }
    void TearDown() override {
        game::GameServices::Reset();
        // The engine stops before the quest counter and the input module are freed, because it
        // still holds the input pointer until then.
        PhysicsFixture::TearDown();
        quests.reset();
        input.reset();
    }

    game::CarController* MakeCar(const std::string& name, engine::Vec3 at) {
        auto* root = engine::SceneNode::Create(name);
        // The node stays inactive while its parts are added, so body, collider and controller come
        // on together with mass and size already set.
        root->SetActive(false);
        root->Layer = 8;  // "Zorv"
        root->SetPosition(at);
        root->AddComponent<engine::RigidBody>()->SetMass(1000);
        root->AddComponent<engine::BoxCollider>()->Size = {1.8f, 1, 4};
        auto* c = root->AddComponent<game::CarController>();
        root->SetActive(true);
        return c;
    }

    // Size is the full extent, not the half: a depth of 4 centred at z = 20 covers z from 18 to
    // 22.
    engine::BoxCollider* MakeVolume(const std::string& name, engine::Vec3 at, engine::Vec3 size) {
        auto* node = engine::SceneNode::Create(name);
        node->SetPosition(at);
        auto* box = node->AddComponent<engine::BoxCollider>();
        box->Size = size;
        box->IsTrigger = true;
        return box;
    }

    // The key is held for one frame and released for the next, so a later call counts as a new
    // press. Each call therefore also advances time by two frames.
    void PressR() {
        input->FeedKey(engine::Key::R, true);
        Tick();
        input->FeedKey(engine::Key::R, false);
        Tick();
    }

    /// Quest reports of one action, as the day pack counted them.
    int Reports(const std::string& action) const { return quests->Count(*game::MissionInfo::ActionFromName(action)); }

    std::unique_ptr<engine::InputModule> input;
    game::CarController* car = nullptr;
    game::RespawnManager* respawn = nullptr;
    int restarts = 0;
    std::unique_ptr<testsupport::QuestCounter> quests;
};

// The impulse lies on one axis, so its length equals the number passed in.
engine::Collision Impact(float impulse) {
    engine::Collision c;
    c.Impulse = {0, 0, impulse};
    return c;
}

// --- Health ---

TEST_F(HazardFixture, ImpactCostFollowsTheImpulseWithinItsBounds) {
    auto* health = car->Node()->AddComponent<game::VehicleHealth>();
    // Set before the first Tick, after which health is expected to stand at the upper limit.
    health->HealthLimit = {0, 500};
    health->EngineFX.HealthModifier = 2;
    Tick();
    ASSERT_FLOAT_EQ(health->health(), 500);
    struct Case {
        float impulse;
        float cost;
    };
    // 9999 is under the threshold and costs nothing. 30000 / 30000 = 1, times the modifier 2,
    // costs 2. 6000000 would cost 400 by the same sum but is held to 200.
    for (Case c : {Case{9999, 0}, Case{30000, 2}, Case{6000000, 200}}) {
        SCOPED_TRACE(c.impulse);
        // Starting again from 500 lets each case state its own cost instead of a running total.
        health->RestoreHealth();
        RunFor(0.2);  // past the cool-down of the case before
        health->OnImpact(Impact(c.impulse));
        EXPECT_FLOAT_EQ(health->health(), 500 - c.cost);
    }
}

TEST_F(HazardFixture, ImpactsWithinATenthOfASecondCountOnce) {
    auto* health = car->Node()->AddComponent<game::VehicleHealth>();
    health->HealthLimit = {0, 100};
    Tick();
    int events = 0;
    health->OnImpactEvent.AddListener([&] { ++events; });
    // 60000 / 30000 = 2 points, so health goes from 100 to 98.
    health->OnImpact(Impact(60000));
    Tick(3);  // 0.05 s
    // Inside the cool-down an impact is dropped whole: it neither costs health nor raises the
    // event.
    health->OnImpact(Impact(60000));
    EXPECT_FLOAT_EQ(health->health(), 98);
    EXPECT_EQ(events, 1);
    // Seven frames of 1/60 s since the counted impact make about 0.117 s.
    Tick(4);  // past 0.1 s
    health->OnImpact(Impact(60000));
    EXPECT_FLOAT_EQ(health->health(), 96);
    EXPECT_EQ(events, 2);
}

TEST_F(HazardFixture, ACrashSpreadOverStepsCountsAsOneImpact) {
    auto* health = car->Node()->AddComponent<game::VehicleHealth>();
    health->HealthLimit = {0, 100};
    Tick();
    // Two steps of one crash, each under the threshold: together they cost 18000 / 30000.
    health->OnImpact(Impact(9000));
    Tick();
    health->OnImpact(Impact(9000));
    EXPECT_FLOAT_EQ(health->health(), 100 - 0.6f);
    // Light knocks far apart never add up to an impact.
    RunFor(0.5);
    // After half a second the earlier knock no longer counts towards the sum, so 9000 is judged
    // alone and stays under the threshold.
    health->OnImpact(Impact(9000));
    RunFor(0.5);
    health->OnImpact(Impact(9000));
    EXPECT_FLOAT_EQ(health->health(), 100 - 0.6f);
}

TEST_F(HazardFixture, HealthBarTakesTheColourOfItsBand) {
    engine::RegisterUiTypes();  // the bar is cloned from its template
    auto bar = std::make_shared<engine::SceneNode>("Health Bar");
    auto* barImage = bar->AddComponent<engine::Image>();
    // White is none of the band colours, so a bar still white has not been recoloured.
    barImage->Color = engine::Color::White();
    auto* health = car->Node()->AddComponent<game::VehicleHealth>();
    health->HealthLimit = {0, 100};
    health->HealthDisplay.Enabled = true;
    health->HealthDisplay.CanvasTemplate = bar;
    const engine::Color red{1, 0, 0, 1}, orange{1, 0.5f, 0, 1}, yellow{1, 1, 0, 1}, green{0, 1, 0, 1};
    // A band takes a key's colour unmixed. Blending at 0.30 would give a green part of about 0.45,
    // not the 0.5 of orange.
    health->HealthDisplay.GradientColor.SetKeys({{red, 0}, {orange, 0.33f}, {yellow, 0.66f}, {green, 1}}, {{1, 0}, {1, 1}});
    Tick();
    engine::Image* image = health->HealthImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(engine::Log::ErrorCount(), 0);
    EXPECT_EQ(image->Node()->Parent(), car->Node());
    EXPECT_EQ(image->Color, engine::Color::White()) << "full health matches no band";
    health->AddHealth(-70);  // 30: the second band (25..50)
    EXPECT_EQ(image->Color, orange);
    health->AddHealth(-29);  // 1
    EXPECT_EQ(image->Color, red);
    health->RestoreHealth();
    EXPECT_FLOAT_EQ(health->health(), 100);
    EXPECT_EQ(image->Color, red) << "at full health the colour stays as it was";
}

TEST_F(HazardFixture, HealthWithoutACarWarnsAndSwitchesOff) {
    auto* node = engine::SceneNode::Create("Not A Car");
    auto* health = node->AddComponent<game::VehicleHealth>();
    // The missing controller is noticed in the first frame, and the component then disables
    // itself.
    Tick();
    EXPECT_FALSE(health->Enabled());
    EXPECT_EQ(engine::Log::CountContaining("Car Controller not found!"), 1);
}

// --- Respawn ---

TEST_F(HazardFixture, RTwiceWithinTheCooldownRespawnsOnce) {
    RunFor(0.6);
    PressR();
    RunFor(1.2);
    EXPECT_EQ(restarts, 1);
    EXPECT_NEAR(car->Node()->Position().x, 50, 0.5f) << "moved to the nearest point";
    RunFor(2.5);  // loading screen down again, still inside the 5 s cool-down
    // Makes sure the next press is refused by the cool-down and not by a respawn still in
    // progress.
    ASSERT_FALSE(respawn->IsRespawning());
    PressR();
    RunFor(1.5);
    EXPECT_EQ(restarts, 1);
    // This ends about 3.5 s after the refused press, less than a full cool-down, so a refused
    // press must not start the cool-down again.
    RunFor(2.0);  // cool-down over
    PressR();
    RunFor(1.2);
    EXPECT_EQ(restarts, 2);
}

TEST_F(HazardFixture, OutOfBoundsBlocksThePlayersCarAndRLetsItBackAtOnce) {
    auto* health = car->Node()->AddComponent<game::VehicleHealth>();
    health->HealthLimit = {0, 100};
    // It has the same layer and parts as the player's car, so only being the player's Car tells
    // the two apart.
    auto* other = MakeCar("Other Car", {-20, 0.5f, 0});
    auto* volumeNode = engine::SceneNode::Create("Bounds");
    auto* bounds = volumeNode->AddComponent<game::OutOfBounds>();
    // The volume spans x from -30 to 30, so the player's car, respawned at x = 50, is clear of it
    // while the other car drives through.
    bounds->Triggers.emplace_back(MakeVolume("Bounds Volume", {0, 0.5f, 20}, {60, 4, 4}));
    RunFor(0.6);
    PressR();
    RunFor(3.5);  // respawned, cool-down running
    ASSERT_EQ(restarts, 1);

    // At 20 m/s the other car covers up to 30 m in 1.5 s, enough to reach the volume at z = 18.
    other->RB()->SetVelocity({0, 0, 20});
    RunFor(1.5);
    EXPECT_FALSE(car->BlockControl) << "another car leaving the map does not stop the player's";

    // Brings the player's car back from the respawn point to a run-up in front of the volume.
    car->Node()->SetPosition({0, 0.5f, 10});
    car->RB()->SetVelocity({0, 0, 20});
    RunFor(1.0);
    ASSERT_TRUE(car->BlockControl);
    EXPECT_FLOAT_EQ(health->health(), 0);
    PressR();
    RunFor(1.2);
    EXPECT_EQ(restarts, 2) << "a blocked car may respawn inside the cool-down";
    EXPECT_FALSE(car->BlockControl);
    // Long enough for the respawn requested by the volume to have fired if R had not cancelled it.
    RunFor(3.0);
    EXPECT_EQ(restarts, 2) << "the respawn the volume had asked for stands down once R brought the car back";
    EXPECT_FLOAT_EQ(health->health(), 100) << "a respawned car starts with full health";
}

TEST_F(HazardFixture, LeavingTheMapRespawnsWithoutR) {
    auto* health = car->Node()->AddComponent<game::VehicleHealth>();
    auto* bounds = engine::SceneNode::Create("Bounds")->AddComponent<game::OutOfBounds>();
    bounds->Triggers.emplace_back(MakeVolume("Bounds Volume", {0, 0.5f, 20}, {60, 4, 4}));
    RunFor(0.6);
    car->Node()->SetPosition({0, 0.5f, 10});
    car->RB()->SetVelocity({0, 0, 20});
    // The car's front starts at z = 12 and needs about 0.3 s to reach z = 18. The check after this
    // must come before RespawnDelay has run out.
    RunFor(0.8);
    ASSERT_TRUE(car->BlockControl);
    RunFor(bounds->RespawnDelay + 1.2);  // the delay, then the respawn behind the loading screen
    EXPECT_EQ(restarts, 1);
    EXPECT_FALSE(car->BlockControl);
    EXPECT_FLOAT_EQ(health->health(), 100);
}

TEST_F(HazardFixture, AThrownDriverLeavingTheMapEndsHisAttempt) {
    FakeDriver driver;
    game::GameServices::Get().Driver = &driver;
    auto* bounds = engine::SceneNode::Create("Bounds")->AddComponent<game::OutOfBounds>();
    // The volume starts at z = 28. From z = 22, a body at 15 m/s moves up to 12 m in 0.8 s and so
    // gets into it.
    bounds->Triggers.emplace_back(MakeVolume("Bounds Volume", {0, 0.5f, 30}, {60, 4, 4}));
    auto* body = engine::SceneNode::Create("Thrown Body");
    body->SetPosition({0, 1, 22});
    auto* limb = body->AddComponent<engine::RigidBody>();
    body->AddComponent<engine::BoxCollider>()->Size = {0.4f, 0.4f, 0.4f};
    driver.Body = body;
    RunFor(0.6);

    limb->SetVelocity({0, 0, 15});  // not yet kicked: a body that is not the thrown driver
    RunFor(0.8);
    // Waits out the full delay, so that a respawn wrongly asked for would show up in the count.
    RunFor(bounds->RespawnDelay + 1.5);
    EXPECT_EQ(restarts, 0);

    driver.Kicked = true;
    // Back to the same start for an identical throw; the Kicked flag is the one thing that differs
    // from the first pass.
    body->SetPosition({0, 1, 22});
    limb->SetVelocity({0, 0, 15});
    RunFor(0.8);
    EXPECT_EQ(restarts, 0) << "the respawn waits a moment";
    RunFor(bounds->RespawnDelay + 1.5);
    EXPECT_EQ(restarts, 1);
    EXPECT_FALSE(car->BlockControl) << "the car was never blocked";
    // The driver is a local that is gone before TearDown resets the services, so the pointer is
    // cleared here.
    game::GameServices::Get().Driver = nullptr;
}

TEST_F(HazardFixture, NearestRespawnPointWinsEvenRightUnderTheCar) {
    auto* under = engine::SceneNode::Create("Under");
    // Straight below the car at 0.5 m, so its horizontal distance is zero. That must still win
    // over the point 5 m away.
    under->SetPosition(car->Node()->Position() - engine::Vec3(0, 0.5f, 0));
    auto* far = engine::SceneNode::Create("Far");
    far->SetPosition({5, 0, 0});
    respawn->RespawnPoints.clear();
    // The farther point goes in first, so returning the first entry would fail.
    respawn->RespawnPoints.emplace_back(far);
    respawn->RespawnPoints.emplace_back(under);
    EXPECT_EQ(respawn->FindClosest(car->Node()), under);
}

// --- Water ---

class WaterTest : public HazardFixture {
protected:
    // Puts the water's surface at y = 0.5, slightly above the ground, over z from 20 to 40. The
    // driver is a fixture member here, so it outlives the services reset in TearDown.
    void MakePool() {
        auto* node = engine::SceneNode::Create("Water");
        water = node->AddComponent<game::WaterSystem>();
        water->WaterCollider.Reset(MakeVolume("Water Volume", {0, -0.5f, 30}, {20, 2, 20}));
        driver.Kicked = false;
        game::GameServices::Get().Driver = &driver;
    }
    game::WaterSystem* water = nullptr;
    FakeDriver driver;
};

TEST_F(WaterTest, ADrownedCarRespawnsASecondAfterTheSplashAndReportsOnce) {
    MakePool();
    RunFor(0.6);
    // The car's underside starts at y = 1, half a metre above the water, so it falls in after
    // about 0.3 s.
    car->Node()->SetPosition({0, 1.5f, 30});
    double splash = -1, respawnAsked = -1;
    // Allows two seconds of frames for the fall plus the one-second wait, and stops in the frame
    // the respawn begins. Negative times mean not seen yet.
    for (int i = 0; i < 120 && respawnAsked < 0; ++i) {
        Tick();
        if (splash < 0 && water->IsDrowning()) splash = engine::Time::RealtimeSinceStartup();
        if (respawn->IsRespawning()) respawnAsked = engine::Time::RealtimeSinceStartup();
    }
    ASSERT_GT(splash, 0) << "the car never splashed";
    ASSERT_GT(respawnAsked, 0);
    // The tolerance is three frames of 1/60 s.
    EXPECT_NEAR(respawnAsked - splash, 1.0, 0.05);
    // Read while the car is still sunk; the respawn that follows takes the extra drag off again.
    EXPECT_FLOAT_EQ(car->RB()->Drag(), game::WaterSystem::SunkDrag);
    EXPECT_EQ(Reports("DrownCar"), 1);
    RunFor(1.5);
    EXPECT_EQ(restarts, 1);
    EXPECT_FLOAT_EQ(car->RB()->Drag(), 0) << "drag back to the car's own";
    EXPECT_EQ(Reports("DrownCar"), 1);
}

TEST_F(WaterTest, OnlyTheThrownDriverCountsOnceHeIsOut) {
    MakePool();
    RunFor(0.6);
    // Set before the car gets wet, so the same fall that counts as drowning with a seated driver
    // must be ignored.
    driver.Kicked = true;
    car->Node()->SetPosition({0, 1.5f, 30});
    RunFor(1.5);
    EXPECT_FALSE(water->IsDrowning()) << "an empty car sinking after the throw";
    EXPECT_EQ(Reports("DrownCar"), 0);

    auto* limb = engine::SceneNode::Create("Hips");
    limb->Layer = 3;  // the thrown driver's layer
    // Five metres to the side keeps it off the sunken car. The drop to the water takes about half
    // a second, within the 60 frames allowed.
    limb->SetPosition({5, 2, 30});
    // The driver's Body stays null in this test, so the limb is not linked to him through
    // DriverRagdollNode.
    limb->AddComponent<engine::BoxCollider>()->Size = {0.3f, 0.3f, 0.3f};
    limb->AddComponent<engine::RigidBody>()->SetMass(8);
    for (int i = 0; i < 60 && !water->IsDrowning(); ++i) Tick();
    EXPECT_TRUE(water->IsDrowning()) << "the thrown driver falling in does count";
}

// --- Shredder ---

TEST_F(HazardFixture, ShredderCountsOneCarPerFiveSeconds) {
    auto* node = engine::SceneNode::Create("Shredder");
    auto* volume = node->AddComponent<engine::BoxCollider>();
    volume->IsTrigger = true;
    auto* shredder = node->AddComponent<game::CarShredderTrigger>();
    auto* body = car->Node()->GetComponent<engine::BoxCollider>();
    auto* prop = engine::SceneNode::Create("Crate")->AddComponent<engine::BoxCollider>();
    Tick();
    // The callback is called directly, which lets the test choose the collider and the moment.
    shredder->OnTriggerEnter(*prop);
    EXPECT_EQ(Reports("ShredderCar"), 0) << "only car bodies count";
    shredder->OnTriggerEnter(*body);
    RunFor(2);
    // Two seconds after the counted entry, so this one is ignored.
    shredder->OnTriggerEnter(*body);
    EXPECT_EQ(Reports("ShredderCar"), 1);
    RunFor(3.2);
    // 5.2 s after the counted entry but 3.2 s after the ignored one: the five seconds run from the
    // last entry that counted.
    shredder->OnTriggerEnter(*body);
    EXPECT_EQ(Reports("ShredderCar"), 2);
}

}  // namespace
}  // namespace hazardtest
