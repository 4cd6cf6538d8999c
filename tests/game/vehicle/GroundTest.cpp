/*
 * Checks how a surface is turned into grip: through one scene-wide table of configs, through an
 * entity placed on a ground object, and through a terrain's grid of dominant textures. The table
 * is reached by static lookups, so a test that wants its own values has to build it with MakeTable
 * before asking. The other tests start without a table and check what the lookups log, return or
 * create in that case. The wheel test joins the pieces by letting a real car stand on a sand box.
 */
#include "engine/core/Log.h"
#include "engine/data/AssetDatabase.h"
#include "engine/types/EngineTypes.h"
#include "support/TestPaths.h"
#include "game/vehicle/ObjectGroundEntity.h"
#include "game/vehicle/TerrainGroundEntity.h"
#include "game/vehicle/VehicleTypes.h"
#include "TestCar.h"

namespace {

using vehicletest::CarFixture;
using game::GroundConfig;
using game::GroundDetection;
using game::GroundType;

GroundConfig Config(GroundType type, float stiffness) {
    GroundConfig c;
    c.GroundType = type;
    c.WheelStiffness = stiffness;
    return c;
}

class GroundFixture : public CarFixture {
protected:
    GroundDetection* MakeTable() {
        auto* node = engine::SceneNode::Create("Grounds");
        // The node stays off while the list is filled, so the configs are already there when the
        // table starts up on SetActive(true).
        node->SetActive(false);
        auto* table = node->AddComponent<GroundDetection>();
        // Sand is listed twice, with 0.4 and 0.9, to show which entry is kept, and Dirt is left
        // out to exercise the fallback.
        table->Configs = {Config(GroundType::Asphalt, 1), Config(GroundType::Sand, 0.4f), Config(GroundType::Sand, 0.9f)};
        node->SetActive(true);
        return table;
    }
};

TEST_F(GroundFixture, TableLooksUpTypesAndSkipsDuplicates) {
    auto* table = MakeTable();
    EXPECT_EQ(engine::Log::CountContaining("Has duplicate type configs"), 1);
    EXPECT_FLOAT_EQ(GroundDetection::GetGroundConfig(GroundType::Sand)->WheelStiffness, 0.4f);  // first wins
    // Dirt has no entry, so the lookup hands back the default config itself; the pointers are
    // compared, not the values.
    EXPECT_EQ(GroundDetection::GetGroundConfig(GroundType::Dirt), table->DefaultGroundConfig);
    EXPECT_EQ(table->DefaultGroundConfig->GroundType, GroundType::Asphalt);

    // A second table removes itself; the first stays.
    auto* second = engine::SceneNode::Create("Second")->AddComponent<GroundDetection>();
    EXPECT_FALSE(second->IsAlive());
    EXPECT_EQ(GroundDetection::Instance(), table);
}

TEST_F(GroundFixture, NoTableLogsAndDefaultLookupCreatesOne) {
    // Even with no table the lookup returns a config that can be read, with zero stiffness. This
    // lookup and the entity lookup below each log once, which makes the 2.
    EXPECT_FLOAT_EQ(GroundDetection::GetGroundConfig(GroundType::Sand)->WheelStiffness, 0);
    EXPECT_EQ(GroundDetection::GetGroundEntity(nullptr), nullptr);
    EXPECT_EQ(engine::Log::CountContaining("Scene without GroundDetection"), 2);
    auto config = GroundDetection::GetDefaultGroundConfig();
    EXPECT_EQ(engine::Log::CountContaining("GroundDetection has been created"), 1);
    ASSERT_NE(GroundDetection::Instance(), nullptr);
    EXPECT_FLOAT_EQ(config->WheelStiffness, 1);
    // The table made by the first default lookup is found again, so the creation message is not
    // repeated.
    GroundDetection::GetDefaultGroundConfig();
    EXPECT_EQ(engine::Log::CountContaining("GroundDetection has been created"), 1);
}

TEST_F(GroundFixture, DefaultLookupSpawnsTheSettingsTemplate) {
    engine::RegisterEngineTypes();  // the template's tyre smoke and dust are particle systems
    game::RegisterVehicleTypes();
    // Types and asset root have to be set up before the lookup, because the lookup is what loads
    // the template. The preceding test does neither and still ends up with a table.
    engine::AssetDatabase::SetRoot(testsupport::AssetsDir());
    auto config = GroundDetection::GetDefaultGroundConfig();
    ASSERT_NE(GroundDetection::Instance(), nullptr);
    EXPECT_EQ(GroundDetection::Instance()->Node()->Name, "GroundDetection");
    EXPECT_EQ(config->GroundType, GroundType::Asphalt);
    // Only the template's table has sand, at its own grip.
    EXPECT_FLOAT_EQ(GroundDetection::GetGroundConfig(GroundType::Sand)->WheelStiffness, 0.55f);
    EXPECT_EQ(engine::Log::CountContaining("cannot be loaded"), 0);
    EXPECT_EQ(engine::Log::CountContaining("GroundDetection has been created"), 1);
}

TEST_F(GroundFixture, WheelTakesTheGripOfTheSurfaceUnderIt) {
    MakeTable();
    auto* ground = engine::SceneNode::Create("Sand");
    // A box 1 m high centred at -0.5 has its top at y = 0, as in MakeGround, but this one carries
    // a sand entity.
    ground->SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->Size = {400, 1, 400};
    ground->AddComponent<game::ObjectGroundEntity>()->GroundType = GroundType::Sand;
    MakeCar();
    // Half a second lets the car drop from its start height and settle, so that the wheels touch
    // the box.
    RunFor(0.5);
    for (auto* w : wheels) {
        ASSERT_TRUE(w->IsGrounded());
        EXPECT_EQ(w->CurrentGroundConfig()->GroundType, GroundType::Sand);
        // 0.4 is the first of the two sand entries; it has to reach both the wheel and the
        // friction of the physics wheel.
        EXPECT_FLOAT_EQ(w->GroundStiffness, 0.4f);
        EXPECT_FLOAT_EQ(w->PhysicsWheel()->ForwardFriction.Stiffness, 0.4f);
    }
    EXPECT_EQ(GroundDetection::GetGroundEntity(ground), ground->GetComponent<game::ObjectGroundEntity>());
}

TEST_F(GroundFixture, TerrainReadsTheBakedDominantTexture) {
    MakeTable();
    auto* node = engine::SceneNode::Create("Terrain");
    node->SetActive(false);
    // The corner of the map sits at (-10, -10), so it covers x from -10 to 10 and z from -10 to
    // 20. The queries below are written as -10 plus an offset into the map.
    node->SetPosition({-10, 0, -10});
    auto* terrain = node->AddComponent<game::TerrainGroundEntity>();
    terrain->DefaultType = GroundType::Asphalt;
    // Texture index 1 is claimed twice; the repeat is logged and Sand, the earlier entry, stays in
    // force.
    terrain->GroundConfigs = {{"grass", 0, GroundType::Asphalt}, {"sand", 1, GroundType::Sand}, {"dup", 1, GroundType::Dirt}};
    node->SetActive(true);
    EXPECT_EQ(engine::Log::CountContaining("[TerrainGroundDetection.GroundConfigs] The value [1] is already in the dictionary"), 1);

    // 2 × 3 cells over 20 × 30 m; layer 1 wins only in cell (row 2, column 1).
    std::vector<std::vector<float>> weights(2, std::vector<float>(6, 0.0f));
    for (auto& w : weights[0]) w = 0.6f;
    // Cells run along z first: index = row + 3 × column, so row 2 of column 1 is 2 + 3 × 1 = 5.
    weights[1][2 + 3 * 1] = 0.9f;
    weights[1][0] = 0.6f;  // a tie: the first layer wins
    terrain->CacheDominantTextures(20, 30, 2, 3, weights);
    EXPECT_EQ(engine::Log::CountContaining("Dominant textures cached"), 1);
    // 20 m over 2 columns and 30 m over 3 rows both give steps of 10 m.
    EXPECT_FLOAT_EQ(terrain->StepX, 10);
    EXPECT_FLOAT_EQ(terrain->StepZ, 10);
    // Offset (15, 25) divided by 10 gives column 1, row 2, which is cell 5, where layer 1 wins
    // with 0.9 against 0.6.
    EXPECT_EQ(terrain->GetGroundType({-10 + 15, 0, -10 + 25}), GroundType::Sand);
    EXPECT_EQ(terrain->GetGroundType({-10 + 5, 0, -10 + 25}), GroundType::Asphalt);
    EXPECT_EQ(terrain->GetGroundType({-10 + 1, 0, -10 + 1}), GroundType::Asphalt);
    EXPECT_EQ(terrain->GetGroundType({-10 + 25, 0, 0}), GroundType::Asphalt);  // off the map
    EXPECT_EQ(terrain->GetGroundType({-20, 0, 0}), GroundType::Asphalt);
    // World (5, 15) is the same offset (15, 25), so the sand found there is looked up in the table
    // from MakeTable.
    EXPECT_FLOAT_EQ(terrain->GetGroundConfig({5, 0, 15})->WheelStiffness, 0.4f);
}

}  // namespace
