#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/scene/SceneNode.h"
#include "support/EngineFixture.h"

using namespace engine;

class Hierarchy : public testsupport::EngineFixture {
protected:
    Journal j;  // outlives the engine, which is torn down first
};

namespace {
struct Marker : Component {
    int Value = 0;
};
struct OtherMarker : Marker {};
}  // namespace

TEST_F(Hierarchy, FindsByNamePathTagAndType) {
    SceneNode* car = SceneNode::Create("Car");
    SceneNode* body = SceneNode::Create("Body", car);
    SceneNode* hood = SceneNode::Create("Hood", body);
    hood->Tag = "Respawn";
    hood->AddComponent<OtherMarker>()->Value = 3;
    SceneNode* hidden = SceneNode::Create("Hidden", car);
    hidden->AddComponent<Marker>()->Value = 7;
    hidden->SetActive(false);

    EXPECT_EQ(car->FindChild("Body"), body);
    EXPECT_EQ(car->FindPath("Body/Hood"), hood);
    EXPECT_EQ(Scene().FindPath("/Car/Body/Hood"), hood);
    EXPECT_EQ(hood->Path(), "/Car/Body/Hood");
    EXPECT_EQ(engine->FindNodeWithTag("Respawn"), hood);

    EXPECT_EQ(car->GetComponentsInChildren<Marker>().size(), 1u);        // inactive excluded
    EXPECT_EQ(car->GetComponentsInChildren<Marker>(true).size(), 2u);    // included
    EXPECT_EQ(car->GetComponentInChildren<OtherMarker>()->Value, 3);     // type test through the base
    EXPECT_EQ(hood->GetComponentInParent<Marker>()->Value, 3);           // itself first
    EXPECT_EQ(engine->FindObjectsOfType<Marker>().size(), 1u);
    EXPECT_EQ(engine->FindObjectsOfType<Marker>(true).size(), 2u);
}

TEST_F(Hierarchy, SiblingOrder) {
    SceneNode* p = SceneNode::Create("P");
    SceneNode* a = SceneNode::Create("A", p);
    SceneNode* b = SceneNode::Create("B", p);
    SceneNode* c = SceneNode::Create("C", p);
    EXPECT_EQ(b->SiblingIndex(), 1);
    a->SetAsLastSibling();
    EXPECT_EQ(p->GetChild(0), b);
    EXPECT_EQ(a->SiblingIndex(), 2);
    c->SetSiblingIndex(0);
    EXPECT_EQ(p->GetChild(0), c);
}

TEST_F(Hierarchy, ReparentKeepsWorldPoseOrLocalPose) {
    SceneNode* p = SceneNode::Create("P");
    p->SetPosition(Vec3(10, 0, 0));
    p->SetRotation(math::Euler(0, 90, 0));
    SceneNode* n = SceneNode::Create("N");
    n->SetPosition(Vec3(1, 2, 3));
    n->SetParent(p, true);
    EXPECT_NEAR(glm::length(n->Position() - Vec3(1, 2, 3)), 0, 1e-4);
    SceneNode* m = SceneNode::Create("M");
    m->SetLocalPosition(Vec3(0, 0, 1));
    m->SetParent(p, false);
    // Local pose kept: one metre ahead of the parent, which faces +X.
    EXPECT_NEAR(glm::length(m->Position() - Vec3(11, 0, 0)), 0, 1e-4);
    EXPECT_NEAR(glm::length(p->InverseTransformPoint(m->Position()) - Vec3(0, 0, 1)), 0, 1e-4);
}

TEST_F(Hierarchy, ParentingUnderInactiveDisables) {
    SceneNode* off = SceneNode::Create("Off");
    off->SetActive(false);
    SceneNode* n = SceneNode::Create("N");
    n->AddComponent<Recorder>(&j, "n");
    n->SetParent(off);
    EXPECT_TRUE(j.Has("n:disabled"));
}
