/*
 * Checks how a part's health falls, ends and is restored, and which events go out on the way. A
 * part is made, hit through SetDamage or Kill and sometimes repaired by RestoreObject, while the
 * fixture records health changes and deaths in shared members. Further tests cover a movable part
 * that returns to its place and the centre point taken from a part's mesh.
 */
#include <vector>

#include "engine/mesh/MeshHolder.h"
#include "engine/scene/SceneNode.h"
#include "game/parts/DamageableObject.h"
#include "game/parts/MoveableDO.h"
#include "support/EngineFixture.h"

namespace {

class DamageTest : public testsupport::EngineFixture {
protected:
    // The node stays inactive while Health and MaxDamage are set, so that the part starts up with
    // these values and InitHealth picks up the given health. The listeners are added last, so
    // changes holds just what the test itself causes.
    template <class T>
    T* MakePart(float health, float maxDamage = engine::Infinity) {
        auto* node = engine::SceneNode::Create("Part");
        node->SetActive(false);
        auto* part = node->AddComponent<T>();
        part->Health = health;
        part->MaxDamage = maxDamage;
        node->SetActive(true);
        part->OnChangeHealthAction += [this](float d) { changes.push_back(d); };
        part->OnDeathAction += [this] { ++deaths; };
        return part;
    }
    std::vector<float> changes;
    int deaths = 0;
};

TEST_F(DamageTest, DamageIsClampedAndDeathIsRaisedOnce) {
    auto* part = MakePart<game::DamageableObject>(100, 30);
    EXPECT_TRUE(part->IsInited);
    EXPECT_FLOAT_EQ(part->InitHealth, 100);

    part->SetDamage(50);  // more than one hit may take
    EXPECT_FLOAT_EQ(part->Health, 70);
    EXPECT_FLOAT_EQ(part->HealthPercent, 0.7f);
    part->SetDamage(-10);  // negative damage heals nothing
    EXPECT_FLOAT_EQ(part->Health, 70);

    // Three hits of 30 take 70 to 40, 10 and -20. Health may end below zero, but HealthPercent
    // stops at 0 and the death is raised just once.
    part->SetDamage(30);
    part->SetDamage(30);
    part->SetDamage(30);  // 70 - 90 => dead after the third hit
    EXPECT_TRUE(part->IsDead());
    EXPECT_EQ(deaths, 1);
    EXPECT_FLOAT_EQ(part->HealthPercent, 0);

    size_t raised = changes.size();
    part->SetDamage(10);  // a dead part ignores damage entirely
    EXPECT_EQ(changes.size(), raised);
    EXPECT_EQ(deaths, 1);
    EXPECT_FLOAT_EQ(part->Health, -20);
}

// Changes are signed differences: after 80 - 20 = 60, Kill reports -60, and the repair from 0
// reports +80.
TEST_F(DamageTest, KillReportsTheRemainingHealthAndRestoreReportsTheRepair) {
    auto* part = MakePart<game::DamageableObject>(80);
    part->SetDamage(20);
    part->Kill();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_FLOAT_EQ(changes[1], -60);
    EXPECT_EQ(deaths, 1);
    part->Kill();  // already dead
    EXPECT_EQ(deaths, 1);

    part->RestoreObject();
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_FLOAT_EQ(changes[2], 80);
    EXPECT_FLOAT_EQ(part->HealthPercent, 1);
    EXPECT_FALSE(part->IsDead());

    part->RestoreObject();  // at full health: nothing to report
    EXPECT_EQ(changes.size(), 3u);
}

// A plain Health / InitHealth would be 0 / 0 here, which is NaN in floating point.
TEST_F(DamageTest, ZeroStartingHealthGivesZeroPercentNotNaN) {
    auto* part = MakePart<game::DamageableObject>(0);
    part->RestoreObject();
    EXPECT_FLOAT_EQ(part->HealthPercent, 0);
    EXPECT_TRUE(changes.empty());
}

TEST_F(DamageTest, MoveableDOMovesAndRestoresItsPlace) {
    auto* node = engine::SceneNode::Create("Panel");
    node->SetActive(false);
    // Set before the node is activated, so that InitialPos holds this place and not the origin.
    node->SetLocalPosition({1, 2, 3});
    auto* part = node->AddComponent<game::MoveableDO>();
    node->SetActive(true);
    EXPECT_EQ(part->InitialPos, engine::Vec3(1, 2, 3));

    // The argument is an offset, not a target: (1, 2, 3) becomes (1, 1.5, 3.25). RestoreObject has
    // to undo both this and the damage.
    part->MoveObject({0, -0.5f, 0.25f});
    part->SetDamage(40);
    EXPECT_EQ(node->LocalPosition(), engine::Vec3(1, 1.5f, 3.25f));
    part->RestoreObject();
    EXPECT_EQ(node->LocalPosition(), engine::Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(part->Health, 100);
}

TEST_F(DamageTest, CentreIsTheMeanVertexOrTheOrigin) {
    auto* bare = MakePart<game::DamageableObject>(100);
    EXPECT_EQ(bare->LocalCenterPoint(), engine::Vec3(0));

    auto* node = engine::SceneNode::Create("Door");
    auto* holder = node->AddComponent<engine::MeshHolder>();
    auto mesh = std::make_shared<engine::Mesh>();
    // The mean by axis: x is (0 + 2 + 2 + 0) / 4 = 1, y is 8 / 4 = 2 and z is 2 / 4 = 0.5.
    mesh->Vertices = {{0, 0, 0}, {2, 0, 0}, {2, 4, 0}, {0, 4, 2}};
    holder->SetSharedMesh(mesh);
    auto* door = node->AddComponent<game::DamageableObject>();
    EXPECT_EQ(door->LocalCenterPoint(), engine::Vec3(1, 2, 0.5f));

    // A mesh without vertices must be caught as well, since the mean would divide by zero.
    auto* emptyNode = engine::SceneNode::Create("Empty");
    emptyNode->AddComponent<engine::MeshHolder>()->SetSharedMesh(std::make_shared<engine::Mesh>());
    auto* empty = emptyNode->AddComponent<game::DamageableObject>();
    EXPECT_EQ(empty->LocalCenterPoint(), engine::Vec3(0));
}

}  // namespace
