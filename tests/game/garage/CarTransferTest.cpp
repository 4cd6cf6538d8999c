/*
 * Checks the steps by which a CarTransfer carries a menu car into a driving scene: keys for the
 * parts, stats scaled by tuning, and material names captured from one car and put on another.
 * GetRenders has to read the menu car before the scene changes; after that the transfer finds the
 * new scene's car by name and dresses it without a further call. The stats test skips the scene
 * change and calls SetStats itself.
 */
#include <gtest/gtest.h>

#include "GarageFixture.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/garage/CarTransfer.h"
#include "game/vehicle/CarController.h"

using namespace game;
using engine::SceneNode;

class CarTransferTest : public GarageFixture {};

TEST_F(CarTransferTest, PathsMatchWithTheStandLeftOut) {
    SceneNode* stand = SceneNode::Create("CarStand");
    SceneNode* menuBody = SceneNode::Create("Body", SceneNode::Create("Van", stand));
    SceneNode* body = SceneNode::Create("Body", SceneNode::Create("Van"));
    // The stand is cut out wherever it occurs and the nodes above it stay in the path. The first
    // two cars therefore get the same key, which is what lets a menu part find its partner in the
    // driving scene.
    SceneNode* nested = SceneNode::Create("Body", SceneNode::Create("Van", SceneNode::Create("CarStand", SceneNode::Create("Showroom"))));
    EXPECT_EQ(CarTransfer::GetNodePath(menuBody), "/Van/Body");
    EXPECT_EQ(CarTransfer::GetNodePath(body), "/Van/Body");
    EXPECT_EQ(CarTransfer::GetNodePath(nested), "/Showroom/Van/Body");
}

TEST_F(CarTransferTest, StatsAreTheDesignerLimitsScaledByTheTunedFactors) {
    auto* car = SceneNode::Create("Van")->AddComponent<CarController>();
    car->Engine.MaxMotorTorque = 123;
    auto* t = SceneNode::Create("Transfer")->AddComponent<CarTransfer>();
    t->DefaultStats.Stats.TopSpeed = {20, 50};
    t->DefaultStats.Stats.Control = {20, 40};
    t->VehicleStats.TopSpeed = 0.8f;
    t->VehicleStats.Control = 0.5f;
    t->VehicleStats.Power = 3;  // no power limits in this record: the car keeps its own torque
    t->NitroBought = true;
    t->SetStats(car->Node());
    // Top speed is the upper limit times the factor: 50 × 0.8 = 40.
    EXPECT_FLOAT_EQ(car->Engine.SpeedLimit, 40);
    // A factor of 0.5 gives the middle of the range from 20 to 40. The rule used for top speed
    // would give 20 here, so the two must not be merged.
    EXPECT_FLOAT_EQ(car->Steer.MaxSteerAngle, 30);
    EXPECT_FLOAT_EQ(car->Engine.MaxMotorTorque, 123);
    EXPECT_TRUE(car->Engine.EnableBoost);
    EXPECT_FALSE(car->Engine.EnableTurbo);
    // Factors beyond the limits are held inside them.
    t->DefaultStats.Stats.Power = {100, 300};
    // 50 × 0.1 = 5 is raised to the lower limit of 20, and a power of 300 × 3 = 900 is cut to 300.
    t->VehicleStats.TopSpeed = 0.1f;
    t->SetStats(car->Node());
    EXPECT_FLOAT_EQ(car->Engine.MaxMotorTorque, 300);
    EXPECT_FLOAT_EQ(car->Engine.SpeedLimit, 20);
}

namespace {
engine::MeshRenderer* Renderer(SceneNode* parent, const std::string& name, engine::MaterialPtr m) {
    auto* r = SceneNode::Create(name, parent)->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterials({std::move(m)});
    return r;
}
}  // namespace

TEST_F(CarTransferTest, TheSceneCopyIsSwitchedOnAndDressedInTheMenuCarsPaint) {
    auto stock = std::make_shared<engine::Material>("CarPaintRed");
    auto chosen = std::make_shared<engine::Material>("CarPaintBlue (Instance)");
    // No resource is called exactly "CarPaintBlue", so this one can be found only through the
    // looser match on part of the name.
    auto resource = std::make_shared<engine::Material>("CarPaintBlueMetallic");
    auto* transfer = SceneNode::Create("Transfer")->AddComponent<CarTransfer>();
    transfer->_resourcesMaterials = {std::make_shared<engine::Material>("Chrome"), resource};
    transfer->HasPaintFinish = true;
    transfer->BodyPaint = MaterialType::matte;
    SceneNode* menuCar = SceneNode::Create("Van", SceneNode::Create("CarStand"));
    Renderer(menuCar, "Body", chosen);
    Renderer(menuCar, "FrontWheelArch", chosen);
    Renderer(menuCar, "wheel_fl", chosen);
    Tick();  // the transfer moves to the scenes that survive
    transfer->GetRenders(menuCar);
    EXPECT_EQ(transfer->CarName, "Van");
    // The "(Instance)" suffix is removed on capture; with it left in, the name would match no
    // resource.
    EXPECT_EQ(transfer->VehicleRenders["/Van/Body"][0], "CarPaintBlue");

    auto next = std::make_unique<engine::Scene>("StuntPark");
    SceneNode* copy = next->CreateNode("Van");
    auto* body = Renderer(copy, "Body", stock);
    auto* arch = Renderer(copy, "FrontWheelArch", stock);
    auto* wheel = Renderer(copy, "wheel_fl", stock);
    // Both cars start switched off, and only the one with the captured name may be switched on.
    copy->SetActive(false);
    SceneNode* other = next->CreateNode("Truck");
    other->SetActive(false);
    // The scene now belongs to the engine and next is empty, but the node and renderer pointers
    // taken earlier stay usable.
    engine->SetActiveScene(std::move(next));
    EXPECT_TRUE(copy->ActiveSelf());
    EXPECT_FALSE(other->ActiveSelf());
    // The car is already on when the scene change returns; the materials are looked at one frame
    // later.
    Tick();
    EXPECT_EQ(body->SharedMaterial(), resource);
    EXPECT_EQ(arch->SharedMaterial(), resource);  // "Wheel" with a capital is not a wheel
    EXPECT_EQ(wheel->SharedMaterial(), stock);
    EXPECT_FLOAT_EQ(resource->GetFloat("_Metallic", -1), 0);
    EXPECT_FLOAT_EQ(resource->GetFloat("_Glossiness", -1), 0);
}
