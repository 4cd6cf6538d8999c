/*
 * Covers the scene tree: searches, sibling order, reparenting, cached world transforms and the
 * component type test. The tests build small trees and compare the answers with known values or
 * with a slower calculation of the same thing: ChainProduct for the world matrix, dynamic_cast for
 * As. The aim with both caches is that remembering an answer must never change it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <typeinfo>
#include <utility>
#include <vector>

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
// Adds nothing of its own; it is there so that a search for Marker has to find a derived type too.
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
    // Hidden stays a child of the car but is inactive, which makes the difference between one and
    // two results in the searches below.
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
    // The order goes from A, B, C to B, C, A, and with the next move to C, B, A.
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
    // With true the world position is held and the local one recalculated; with false, as for M
    // below, the local values stay and the node jumps along with its new parent.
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
    // There is no Tick in between: the node, though active itself, is disabled by the call to
    // SetParent.
    EXPECT_TRUE(j.Has("n:disabled"));
}

namespace {
// The world matrix as the product of the local ones up the parent chain, uncached.
Mat4 ChainProduct(const SceneNode* n) {
    Mat4 m = n->LocalMatrix();
    // Each parent's matrix goes on the left, so a point passes through the node's own transform
    // first and the root's last.
    for (const SceneNode* p = n->Parent(); p; p = p->Parent()) m = p->LocalMatrix() * m;
    return m;
}
}  // namespace

TEST_F(Hierarchy, CachedWorldTransformFollowsEveryChange) {
    auto* a = SceneNode::Create("A");
    auto* b = SceneNode::Create("B", a);
    auto* c = SceneNode::Create("C", b);
    auto* other = SceneNode::Create("Other");
    other->SetPosition({-4, 1, 0});
    a->SetLocalScale({2, 2, 2});
    b->SetLocalPosition({1, 0, 0});
    c->SetLocalPosition({0, 1, 0});
    struct Step {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"grandparent moves", [&] { a->SetLocalPosition({3, 0, 5}); }},
        {"grandparent turns", [&] { a->SetLocalEulerAngles({0, 90, 0}); }},
        {"parent scales", [&] { b->SetLocalScale({1, 3, 1}); }},
        {"parent rotates about itself", [&] { b->Rotate({0, 0, 30}); }},
        {"parent rotates in world space", [&] { b->Rotate({1, 0, 0}, 45, Space::World); }},
        {"child set in world space", [&] { c->SetPositionAndRotation({7, 2, 1}, math::Euler(10, 20, 30)); }},
        {"parent translated", [&] { b->Translate({0, 0, 2}); }},
        {"parent looks at a point", [&] { b->LookAt({0, 10, 0}); }},
        {"grandparent rotation set", [&] { a->SetLocalRotation(math::Euler(0, -45, 0)); }},
        {"child moves to another parent keeping its pose", [&] { c->SetParent(other); }},
        {"its new parent moves", [&] { other->SetPosition({0, 0, 9}); }},
        {"parent moves to the child's branch keeping its local pose", [&] { b->SetParent(other, false); }},
        {"back to a root", [&] { b->SetParent(nullptr); }},
    };
    for (auto& s : steps) {
        std::map<const SceneNode*, std::pair<Mat4, uint32_t>> before;
        // Reading the matrices first matters: a cache that was still empty would be worked out
        // afresh after the change and hide a missing invalidation.
        for (auto* n : {a, b, c, other}) before[n] = {n->LocalToWorld(), n->WorldVersion()};  // every cache filled
        s.change();
        for (auto* n : {a, b, c, other}) {
            // Built from the local matrices as they stand after the change. The test thus checks
            // that the cache agrees with the chain, not that a call such as LookAt chose the right
            // pose.
            Mat4 want = ChainProduct(n);
            // Shapes follow their nodes by the version: any node whose world moved shows a new one.
            if (want != before[n].first) {
                // The version is read before LocalToWorld is called again, so it has to show the
                // change without anyone asking for the matrix first. A new version without a
                // change in the matrix is allowed.
                EXPECT_NE(n->WorldVersion(), before[n].second) << s.name << ": " << n->Name;
            }
            Mat4 got = n->LocalToWorld();
            for (int col = 0; col < 4; ++col)
                for (int row = 0; row < 4; ++row)
                    ASSERT_NEAR(got[col][row], want[col][row], 1e-4f) << s.name << ": " << n->Name;
        }
    }
    Vec3 before = c->Position();
    a->SetPosition({100, 0, 0});
    // An exact comparison is right here, since nothing above the child has changed and its
    // position must not be touched at all.
    EXPECT_EQ(c->Position(), before) << "the child left A's branch";
}

namespace {
// Not a Component, but polymorphic through its destructor, so it can stand for an interface that
// some component also implements.
struct Pinged {
    virtual ~Pinged() = default;
    int Pings = 0;
};
// The interface comes first, so the component part sits at an offset inside the object.
struct PingedMarker : Pinged, Marker {};
template <int N>
struct Numbered : Component {};

// Holds As against dynamic_cast for the plain and the const pointer. A type the component lacks
// counts too: both sides must then be null.
template <class T>
void ExpectSameAsCast(Component* c) {
    // Twice: the first answer is worked out, the second remembered.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(c->As<T>(), dynamic_cast<T*>(c));
        EXPECT_EQ(static_cast<const Component*>(c)->As<T>(), dynamic_cast<const T*>(c));
    }
}

// In runs of 135: one fold over all 270 types passes some compilers' nesting limit.
template <int Base, int... N>
void AskNumbered(Component* c, std::integer_sequence<int, N...>) {
    (ExpectSameAsCast<Numbered<Base + N>>(c), ...);
}
}  // namespace

TEST_F(Hierarchy, RememberedTypeTestsAnswerAsTheCastWould) {
    SceneNode* n = SceneNode::Create("Parts");
    // Braced lists are evaluated from left to right, so the components are added in the order in
    // which they are listed.
    std::vector<Component*> parts = {n->AddComponent<Marker>(), n->AddComponent<OtherMarker>(),
                                     n->AddComponent<PingedMarker>(), n->AddComponent<Numbered<265>>()};
    for (Component* c : parts) {
        SCOPED_TRACE(typeid(*c).name());
        ExpectSameAsCast<Marker>(c);
        ExpectSameAsCast<OtherMarker>(c);
        ExpectSameAsCast<Pinged>(c);  // a cross cast to an interface
        ExpectSameAsCast<PingedMarker>(c);
        ExpectSameAsCast<Component>(c);
        // More types than the remembered slots: the later ones still answer right.
        AskNumbered<0>(c, std::make_integer_sequence<int, 135>{});
        // Numbered<265> falls into this second run, so for the last part the one matching answer
        // comes after well over two hundred refusals.
        AskNumbered<135>(c, std::make_integer_sequence<int, 135>{});
    }
    auto* pm = static_cast<PingedMarker*>(parts[2]);
    // The Pinged part and the Component part have different addresses within the object, so
    // handing back the component's pointer unadjusted would fail here.
    EXPECT_EQ(n->GetComponent<Pinged>(), static_cast<Pinged*>(pm));
    EXPECT_EQ(n->GetComponent<OtherMarker>(), parts[1]);
    // Derived types are included and the results come in the order of adding, while Numbered<265>
    // is left out as no Marker.
    EXPECT_EQ(n->GetComponents<Marker>(), (std::vector<Marker*>{static_cast<Marker*>(parts[0]),
                                                                 static_cast<Marker*>(parts[1]),
                                                                 static_cast<Marker*>(pm)}));
    EXPECT_EQ(n->GetComponent<Numbered<265>>(), parts[3]);
    // The number next to one that is present, and never added: types from the same template must
    // not be taken for each other.
    EXPECT_EQ(n->GetComponent<Numbered<264>>(), nullptr);
}
