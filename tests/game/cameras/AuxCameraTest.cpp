// The intro flight, the shredder view, the rotators and the moving platform.
#include <gtest/gtest.h>

#include "engine/input/InputModule.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneNode.h"
#include "game/cameras/CameraController.h"
#include "game/cameras/MoveRB.h"
#include "game/cameras/PreviewCamera.h"
#include "game/cameras/RotateGO.h"
#include "game/cameras/ShredderCamera.h"
#include "support/PhysicsFixture.h"

namespace {

using engine::SceneNode;
using engine::Vec3;

class AuxCameraTest : public testsupport::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        // SkipIntro is static and outlives a test, so it is cleared both here and in TearDown;
        // left on, it would end the intro of the next test on its first frame.
        game::PreviewCamera::SkipIntro = false;
        input = std::make_unique<engine::InputModule>(false);
        engine->AddModule(input.get(), -100);
        // A driving camera rig the auxiliary cameras hand over to.
        auto* rig = SceneNode::Create("CameraRig");
        driving = rig->AddComponent<game::CameraController>();
        auto* camNode = SceneNode::Create("MainCamera", rig);
        camNode->Tag = "MainCamera";
        driving->MainCamera.Reset(camNode->AddComponent<engine::Camera>());
    }
    void TearDown() override {
        game::PreviewCamera::SkipIntro = false;
        // The engine was handed a raw pointer to the input module, so the base teardown runs while
        // that module still exists, and input is freed only afterwards.
        PhysicsFixture::TearDown();
        input.reset();
    }

    game::PreviewCamera* MakePreview(float flightTime) {
        auto* node = SceneNode::Create("Preview");
        node->AddComponent<engine::Camera>();
        auto* preview = node->AddComponent<game::PreviewCamera>();
        preview->FlightTime = flightTime;
        // The two legs are almost equally long, about 100.5 and 100, so the flight passes the
        // middle point at about half of FlightTime.
        for (Vec3 p : {Vec3(0, 20, 0), Vec3(100, 30, 0), Vec3(100, 30, 100)}) {
            auto* pt = SceneNode::Create("Point");
            pt->SetPosition(p);
            preview->Points.emplace_back(pt);
        }
        return preview;
    }
    engine::Camera* PreviewCam(game::PreviewCamera* p) { return p->Node()->GetComponent<engine::Camera>(); }

    std::unique_ptr<engine::InputModule> input;
    game::CameraController* driving = nullptr;
};

TEST_F(AuxCameraTest, IntroFliesThroughItsPointsThenHandsOverAfterItsTime) {
    auto* preview = MakePreview(4);
    Tick(2);
    EXPECT_FALSE(driving->MainCamera->Enabled());
    EXPECT_TRUE(PreviewCam(preview)->Enabled());
    RunFor(2);  // half way: at the middle point
    EXPECT_NEAR(preview->Node()->Position().x, 100, 2);
    EXPECT_NEAR(preview->Node()->Position().z, 0, 2);
    EXPECT_FALSE(preview->HandedOver());
    // Brings the flight to a little over 4.2 seconds, past its FlightTime of 4.
    RunFor(2.2);
    EXPECT_TRUE(preview->HandedOver());
    EXPECT_TRUE(driving->MainCamera->Enabled());
    EXPECT_FALSE(PreviewCam(preview)->Enabled());
}

TEST_F(AuxCameraTest, TapClickOrKeyHandsOverAtOnce) {
    // Each pass tries one kind of input on a new preview. The flight of 30 seconds is far longer
    // than the few ticks run here, so the hand-over cannot come from the time running out.
    for (int how = 0; how < 3; ++how) {
        SCOPED_TRACE(how);
        auto* preview = MakePreview(30);
        Tick(3);
        ASSERT_FALSE(preview->HandedOver());
        if (how == 0) input->FeedTouch(0, {300, 300}, engine::TouchPhase::Began);
        if (how == 1) input->FeedMouseButton(0, true);
        if (how == 2) input->FeedKey(engine::Key::W, true);
        Tick(1);
        EXPECT_TRUE(preview->HandedOver());
        EXPECT_TRUE(driving->MainCamera->Enabled());
        // Nothing may stay held, since the next preview must still be flying after its first three
        // ticks.
        input->ReleaseAll();
        Tick(1);
        // The old preview is removed, with a tick for the removal to take effect, so that two
        // intros never compete for the driving camera.
        SceneNode::Destroy(preview->Node());
        Tick(1);
    }
}

TEST_F(AuxCameraTest, SkipIntroAndSkipPreviewHandOverOnTheFirstFrame) {
    game::PreviewCamera::SkipIntro = true;
    auto* a = MakePreview(30);
    Tick(1);
    EXPECT_TRUE(a->HandedOver());
    // With the static switch off again, the second hand-over can come only from the preview's own
    // SkipPreview.
    game::PreviewCamera::SkipIntro = false;
    auto* b = MakePreview(30);
    b->SkipPreview = true;
    Tick(1);
    EXPECT_TRUE(b->HandedOver());
    EXPECT_TRUE(driving->MainCamera->Enabled());
}

TEST_F(AuxCameraTest, ShredderViewWhileThePlayersCarIsInsideOnly) {
    auto* box = SceneNode::Create("ShredderBox");
    box->AddComponent<engine::BoxCollider>()->IsTrigger = true;
    // The box reaches 4 either side of the origin along z and a car 2 either side of its centre,
    // so they overlap while the car is within 6. The positions -20, 30 and 40 are all well
    // outside.
    box->GetComponent<engine::BoxCollider>()->Size = {6, 4, 8};
    auto* shredCamNode = SceneNode::Create("ShredderCam");
    shredCamNode->AddComponent<engine::Camera>();
    auto* sc = box->AddComponent<game::ShredderCamera>();
    sc->Camera.Reset(shredCamNode);

    auto makeCar = [](const char* name, const char* tag, Vec3 pos) {
        auto* car = SceneNode::Create(name);
        car->Tag = tag;
        car->SetPosition(pos);
        auto* rb = car->AddComponent<engine::RigidBody>();
        rb->SetUseGravity(false);
        // The collider sits on an untagged child, as the tag is on the car node above. The player
        // must therefore be recognised through the parent and not from the collider's own node.
        auto* body = SceneNode::Create("Body", car);
        body->AddComponent<engine::BoxCollider>()->Size = {1.8f, 1.4f, 4};
        return car;
    };
    SceneNode* other = makeCar("AICar", "Untagged", {0, 0, -20});
    SceneNode* player = makeCar("Car", "Player", {0, 0, -20});
    RunFor(0.6);
    // The test never switches this node off itself, so ShredderCamera has to hide its view while
    // no player is inside.
    EXPECT_FALSE(shredCamNode->ActiveSelf());
    // The shredder view switches whole nodes, so these checks read ActiveSelf, whereas the intro
    // tests read Enabled on the camera component.
    SceneNode* drivingNode = driving->MainCamera->Node();

    other->SetPosition({0, 0, 0});
    RunFor(0.1);
    EXPECT_TRUE(drivingNode->ActiveSelf()) << "another car does not switch the view";
    // Moved out before the player enters, so that the switch below can be due only to the player
    // and the two bodies do not collide in the box.
    other->SetPosition({0, 0, 40});

    player->SetPosition({0, 0, 0});
    RunFor(0.1);
    EXPECT_TRUE(shredCamNode->ActiveSelf());
    EXPECT_FALSE(drivingNode->ActiveSelf());
    player->SetPosition({0, 0, 30});
    RunFor(0.1);
    EXPECT_FALSE(shredCamNode->ActiveSelf());
    EXPECT_TRUE(drivingNode->ActiveSelf());

    player->SetPosition({0, 0, 0});
    RunFor(0.1);
    // The car is still inside at this point, so the driving view has to come back without a
    // trigger exit.
    sc->CustomDisable();  // the respawn moves the car out behind the loading screen
    EXPECT_TRUE(drivingNode->ActiveSelf());
    EXPECT_FALSE(shredCamNode->ActiveSelf());
}

TEST_F(AuxCameraTest, MovingPlatformShuttlesAndStaysStillWithoutARange) {
    auto* parent = SceneNode::Create("Parent");
    parent->SetPosition({10, 0, 0});
    auto* plat = SceneNode::Create("Platform", parent);
    auto* rb = plat->AddComponent<engine::RigidBody>();
    rb->SetIsKinematic(true);
    plat->AddComponent<engine::BoxCollider>()->Size = {4, 0.5f, 4};
    auto* mover = plat->AddComponent<game::MoveRB>();
    mover->StartPosition = {0, 0, 0};
    mover->EndPosition = {0, 0, 10};
    mover->Speed = 5;
    mover->UseRBMovePosition = true;

    auto* still = SceneNode::Create("Still");
    still->SetPosition({-5, 2, 0});
    still->AddComponent<engine::RigidBody>()->SetIsKinematic(true);
    auto* stillMover = still->AddComponent<game::MoveRB>();
    // Start and end coincide, so there is no direction to travel in. Dividing by that zero length
    // would turn the position into NaN and fail the exact comparison at the end.
    stillMover->StartPosition = stillMover->EndPosition = {-5, 2, 0};

    Tick(1);
    EXPECT_EQ(mover->GlobalStartPosition, Vec3(10, 0, 0)) << "start and end are in the parent's space";
    EXPECT_EQ(mover->GlobalEndPosition, Vec3(10, 0, 10));
    RunFor(1);
    EXPECT_NEAR(plat->Position().z, 5, 0.3f);
    RunFor(1.5);  // reached the end at 2 s, coming back
    // At speed 5 the 10 units take 2 seconds. After 2.5 seconds the platform has come back for
    // half a second, or 2.5 units, which leaves it at 7.5.
    EXPECT_NEAR(plat->Position().z, 7.5f, 0.4f);
    EXPECT_EQ(mover->TargetPosition, mover->GlobalStartPosition);
    // The range runs along z only, so x must keep the parent's offset of 10 throughout.
    EXPECT_NEAR(plat->Position().x, 10, 1e-4f);
    EXPECT_EQ(still->Position(), Vec3(-5, 2, 0));
}

TEST_F(AuxCameraTest, RotateGOTurnsClockwiseSeenFromAbove) {
    auto* node = SceneNode::Create("Spinner");
    node->AddComponent<game::RotateGO>()->Speed = 90;
    // Half a second at 90 degrees per second is a turn of 45 degrees, hence the 0.707 in both
    // components.
    RunFor(0.5);
    // About the down axis: +Z turns towards -X.
    Vec3 f = node->Forward();
    // The tolerance of 0.03 allows roughly 2.4 degrees, or about 27 ms of turning, so a frame more
    // or less does not fail the test.
    EXPECT_NEAR(f.x, -0.707f, 0.03f);
    EXPECT_NEAR(f.z, 0.707f, 0.03f);
}

}  // namespace
