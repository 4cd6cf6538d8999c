/*
 * Copies node trees with Instantiate and checks what a copy shares with its source. References and
 * event bindings that point inside the copied tree must move to the copy, while references to
 * nodes outside keep their target. Many tests start from the Car template, which is loaded without
 * running its scripts; others build nodes in code or activate a small scene. The Calls log,
 * emptied by the fixture's SetUp, shows when the scripts of a copy run.
 */
#include <gtest/gtest.h>

#include "DataFixture.h"
#include "engine/data/Instantiate.h"

namespace datatest {
namespace {

class InstantiateTest : public DataFixture {
protected:
    // Loads the Car template and returns a shared pointer to it, which the caller keeps while it
    // uses nodes from inside the tree. A load error fails the test and gives null.
    std::shared_ptr<engine::SceneNode> Car() {
        auto t = SceneLoader::LoadTemplate("Car");
        EXPECT_TRUE(t.Ok()) << t.Error();
        return t.Ok() ? t.Value() : nullptr;
    }
};

TEST_F(InstantiateTest, ReferencesIntoTheTemplatePointAtTheCopy) {
    auto tmpl = Car();
    ASSERT_TRUE(tmpl);
    engine::SceneNode* copy = engine::Instantiate(*tmpl);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, tmpl.get());
    engine::SceneNode* hood = copy->FindPath("Body/Hood");
    ASSERT_TRUE(hood);
    auto* rec = copy->GetComponent<Recorder>();
    // Pointers are compared, not names, because the template's Hood has the same path and would
    // look alike.
    EXPECT_EQ(rec->Target.Get(), hood);
    EXPECT_EQ(rec->Peer.Get(), hood->GetComponent<Recorder>());
    EXPECT_EQ(rec->Label, "car");
    // The template still points at its own child.
    EXPECT_EQ(tmpl->GetComponent<Recorder>()->Target.Get(), tmpl->FindPath("Body/Hood"));
    // With no parent given, the copy lands in the active scene.
    EXPECT_EQ(copy->GetScene(), engine->ActiveScene());
    EXPECT_EQ(copy->FindPath("Body/Hood")->LocalPosition(), engine::Vec3(0, 0, 2));
}

TEST_F(InstantiateTest, ReferencesOutsideTheCopiedTreeAreKept) {
    Activate(R"({"nodes": [
        {"name": "World"},
        {"name": "Car", "components": [{"type": "Recorder", "Target": {"ref": "World"}, "Peer": {"ref": "Car/Hood"}}],
         "children": [{"name": "Hood", "components": [{"type": "Recorder"}]}]}]})");
    engine::SceneNode* car = Scene().FindPath("Car");
    engine::SceneNode* copy = engine::Instantiate(*car);
    ASSERT_TRUE(copy);
    auto* rec = copy->GetComponent<Recorder>();
    // World lies outside the copied Car, so the copy refers to the same node. Peer points to the
    // Hood inside, so it has to move to the copied Hood.
    EXPECT_EQ(rec->Target.Get(), Scene().FindPath("World"));
    EXPECT_EQ(rec->Peer.Get(), copy->FindPath("Hood")->GetComponent<Recorder>());
    EXPECT_NE(rec->Peer.Get(), car->FindPath("Hood")->GetComponent<Recorder>());
}

TEST_F(InstantiateTest, ScriptsOfTheCopyAreCreatedInsideTheCallAndKeepActiveFlags) {
    auto tmpl = Car();
    ASSERT_TRUE(tmpl);
    EXPECT_TRUE(Calls().empty());  // loading a template runs nothing
    engine::SceneNode* copy = engine::Instantiate(*tmpl);
    ASSERT_TRUE(copy);
    // Checked before any Tick: Created has to run within the Instantiate call, while Start waits
    // for the next frame.
    EXPECT_EQ(CountCalls("Created:Car"), 1);
    EXPECT_EQ(CountCalls("Created:Hood"), 1);
    EXPECT_EQ(CountCalls("Created:Spare"), 0);  // inactive in the template, inactive in the copy
    EXPECT_FALSE(copy->FindPath("Spare")->ActiveSelf());
    EXPECT_EQ(CountCalls("Start:Car"), 0);
    // This single Tick runs both Start and the first Frame call.
    Tick();
    EXPECT_EQ(CountCalls("Start:Car"), 1);
    EXPECT_EQ(CountCalls("Frame:Car"), 1);
    // Activating the node makes up for the Created call it missed, again without a Tick.
    copy->FindPath("Spare")->SetActive(true);
    EXPECT_EQ(CountCalls("Created:Spare"), 1);
}

TEST_F(InstantiateTest, UnderAParentWithAWorldPose) {
    Activate(R"({"nodes": [{"name": "Holder", "position": [10, 0, 0], "rotation": [0, 90, 0]}]})");
    auto tmpl = Car();
    engine::SceneNode* holder = Scene().FindPath("Holder");
    engine::SceneNode* copy =
        engine::Instantiate(*tmpl, holder, engine::Vec3(1, 2, 3), engine::math::Euler(0, 45, 0));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Parent(), holder);
    // The pose is given in world space. Taken as local to the Holder, which stands at x = 10 and
    // is turned by 90 degrees, it would end up at (13, 2, -1) with a yaw of 135.
    EXPECT_NEAR(glm::length(copy->Position() - engine::Vec3(1, 2, 3)), 0, 1e-5);
    EXPECT_NEAR(copy->EulerAngles().y, 45, 1e-3);
    EXPECT_EQ(CountCalls("Created:Car"), 1);
    // Under an inactive parent nothing is created yet.
    holder->SetActive(false);
    engine::Instantiate(*tmpl, holder);
    // The 1 is left over from the copy made above; this second copy must not add to it.
    EXPECT_EQ(CountCalls("Created:Car"), 1);
}

TEST_F(InstantiateTest, ComponentsAreCopiedFieldByField) {
    engine::SceneNode* n = engine::SceneNode::Create("Thing");
    auto* d = n->AddComponent<DerivedThing>();
    d->Health = 12;
    d->Armor = 4;
    // A value that differs from the default, so the 0 expected in the copy shows that this field
    // was not carried over.
    d->Kills = 9;  // not a registered field
    auto* nf = n->AddComponent<NoFields>();
    nf->Hidden = 99;
    // The enabled flag belongs to every component and is copied even where the type has no
    // registered fields.
    nf->SetEnabled(false);
    engine::SceneNode* copy = engine::Instantiate(*n);
    auto* cd = copy->GetComponent<DerivedThing>();
    ASSERT_TRUE(cd);
    EXPECT_FLOAT_EQ(cd->Health, 12);
    EXPECT_EQ(cd->Armor, 4);
    EXPECT_EQ(cd->Kills, 0);
    auto* cnf = copy->GetComponent<NoFields>();
    ASSERT_TRUE(cnf);
    EXPECT_EQ(cnf->Hidden, 7);  // default-constructed
    EXPECT_FALSE(cnf->Enabled());
}

TEST_F(InstantiateTest, UnregisteredComponentsAreReportedAndLeftOut) {
    engine::SceneNode* n = engine::SceneNode::Create("Odd");
    // A type the registry does not know cannot be copied. It is logged and skipped, and the
    // Recorder beside it must still arrive.
    n->AddComponent<Unregistered>();
    n->AddComponent<Recorder>();
    engine::SceneNode* copy = engine::Instantiate(*n);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetComponent<Unregistered>(), nullptr);
    EXPECT_TRUE(copy->GetComponent<Recorder>());
    EXPECT_EQ(engine::Log::CountContaining("Instantiate: /Odd: component type datatest::Unregistered is not registered"), 1);
}

TEST_F(InstantiateTest, EventBindingsAreBoundToTheCopy) {
    auto tmpl = Car();
    // Two copies of one template: firing the events of the first must leave both the second and
    // the template untouched.
    engine::SceneNode* a = engine::Instantiate(*tmpl);
    engine::SceneNode* b = engine::Instantiate(*tmpl);
    auto* recA = a->GetComponent<Recorder>();
    recA->OnPing.Invoke();
    recA->OnNumber.Invoke(6);
    EXPECT_EQ(a->FindPath("Body/Hood")->GetComponent<Recorder>()->Hits, 1);
    EXPECT_EQ(a->FindPath("Body/Hood")->GetComponent<Recorder>()->Count, 6);
    EXPECT_EQ(b->FindPath("Body/Hood")->GetComponent<Recorder>()->Hits, 0);
    EXPECT_EQ(tmpl->FindPath("Body/Hood")->GetComponent<Recorder>()->Hits, 0);
    // A copy of the copy still works, and its bindings survive RemoveAllListeners.
    engine::SceneNode* c = engine::Instantiate(*a);
    // Bindings made by copying must count as scene data, not as code listeners, or
    // RemoveAllListeners would drop them.
    auto* recC = c->GetComponent<Recorder>();
    recC->OnPing.RemoveAllListeners();
    recC->OnPing.Invoke();
    // The Hood of the first copy already had one hit when it was copied. Ending at 1 here means
    // the new counter started at 0.
    EXPECT_EQ(c->FindPath("Body/Hood")->GetComponent<Recorder>()->Hits, 1);
    EXPECT_EQ(a->FindPath("Body/Hood")->GetComponent<Recorder>()->Hits, 1);
}

TEST_F(InstantiateTest, NothingToAttachToIsAnError) {
    auto tmpl = Car();
    engine::SceneNode* dead = engine::SceneNode::Create("Dead");
    engine::SceneNode::Destroy(dead);
    // No Tick has run since Destroy, so a parent must be refused as soon as it is marked for
    // destruction. The result is null and one log line.
    EXPECT_EQ(engine::Instantiate(*tmpl, dead), nullptr);
    EXPECT_EQ(engine::Log::CountContaining("Instantiate: the parent of 'Car' is destroyed"), 1);
}

}  // namespace
}  // namespace datatest
