/*
 * Drives a camera rig against a scripted car and checks where the camera ends up, which preset is
 * active and what is saved. Tests build the rig with MakeRig and, where one is needed, a car with
 * MakeCar, then call Initialize to bind the two and step time with Tick or RunFor. Car values go
 * in through TestCar, which hands most of them to the controller at its next physics step, so a
 * change needs some stepping before the camera can react to it. Results are read from the
 * controller's fields and from the scene nodes it moves. Preferences, the asset root and the
 * settings folder are process-wide, so the fixtures that change them put them back in TearDown.
 */
#include <cmath>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Instantiate.h"
#include "engine/types/EngineTypes.h"
#include "game/cameras/CameraTypes.h"
#include "game/frame/Settings.h"
#include "game/vehicle/Trailer.h"
#include "platform/PlainPrefs.h"
#include "support/TestPaths.h"
#include "CameraFixture.h"

using namespace engine;
using game::CameraPreset;
using cameratest::CameraFixture;

namespace {
// Tolerance for values that should have arrived at their target. Angles still being smoothed, and
// positions taken from physics, get wider limits at the place of the check.
constexpr float Eps = 1e-3f;
}

// Covers the choice of preset, its persistence and the placement it gives. ThreeViews puts the
// cockpit last, at index 2, so a car needs GiveCockpit before that entry can be selected.
class CameraPresetTest : public CameraFixture {
protected:
    // The stores are locals of the test bodies and are already gone here. The global pointer is
    // cleared first so that scene teardown cannot reach a destroyed store.
    void TearDown() override {
        platform::PlainPrefs::SetInstance(nullptr);
        CameraFixture::TearDown();
    }
    /// Near chase, far chase, cockpit.
    std::vector<CameraPreset> ThreeViews() {
        return {Chase({0, 2, -5}), Chase({0, 4, -12}), Cockpit()};
    }
    // The seat is a child of the car, so the anchor moves with it. Its x of -0.4 puts it left of
    // the centre line; the right-hand seat test uses +0.4.
    void GiveCockpit(cameratest::TestCar* c) {
        auto* seat = SceneNode::Create("Seat", c->Node());
        seat->SetLocalPosition({-0.4f, 0.5f, 0.2f});
        c->FirstPersonCameraPos.Reset(seat);
    }
};

TEST_F(CameraPresetTest, ChangeViewCyclesPresetsAndTheChoiceSurvivesARestart) {
    std::string path = testsupport::TempDir("cameras") + "/settings.json";
    // Held by pointer so the test can destroy the store halfway and open a second one on the same
    // path.
    auto prefs = std::make_unique<platform::PlainPrefs>(path);
    platform::PlainPrefs::SetInstance(prefs.get());

    auto* input = SceneNode::Create("Input")->AddComponent<game::CarControllerInput>();
    input->SetEnabled(false);  // the test writes its values
    MakeRig(ThreeViews());
    cam->UserControl.Reset(input);
    MakeCar();
    GiveCockpit(car);
    ASSERT_TRUE(cam->Initialize(car));
    Tick();
    EXPECT_EQ(cam->ActivePresetIndex, 0);

    // The change-view command reaches the camera through the input's event.
    input->ChangeView();
    EXPECT_EQ(cam->ActivePresetIndex, 1);
    // The key ends in the rig's PlayerIndex, here 0. The default of -1 tells a missing key apart
    // from a stored 0, which matters for the check after the wrap.
    EXPECT_EQ(prefs->GetInt("CameraIndex0", -1), 1);
    input->ChangeView();
    EXPECT_EQ(cam->ActivePresetIndex, 2);
    input->ChangeView();
    EXPECT_EQ(cam->ActivePresetIndex, 0);
    EXPECT_EQ(prefs->GetInt("CameraIndex0", -1), 0);

    // Two steps, 0 to 1 to 2, leave a saved choice that differs from the starting index, so a
    // restored value cannot be mistaken for the default.
    cam->SetNextCamera();
    cam->SetNextCamera();
    // The next store knows only what is in the file, so the values must be written out before this
    // one is destroyed.
    ASSERT_TRUE(prefs->Flush());
    prefs.reset();
    SceneNode::Destroy(cam->Node());
    Tick();

    // A new run: a fresh store read from the file and a fresh rig.
    prefs = std::make_unique<platform::PlainPrefs>(path);
    platform::PlainPrefs::SetInstance(prefs.get());
    MakeRig(ThreeViews());
    // Building the rig does not read the store; the saved index is applied by Initialize. The car
    // and its seat live on from the first run, so the cockpit at index 2 still fits.
    EXPECT_EQ(cam->ActivePresetIndex, 0);
    ASSERT_TRUE(cam->Initialize(car));
    EXPECT_EQ(cam->ActivePresetIndex, 2);
    EXPECT_TRUE(cam->ActivePreset()->IsFirstPerson);
}

TEST_F(CameraPresetTest, WithoutAStoreAndWithAStaleIndexTheFirstViewIsUsed) {
    MakeRig(ThreeViews());
    MakeCar();
    GiveCockpit(car);
    cam->SetNextCamera();  // no store: nothing persisted, nothing breaks
    EXPECT_EQ(cam->ActivePresetIndex, 1);

    platform::PlainPrefs prefs;
    platform::PlainPrefs::SetInstance(&prefs);
    prefs.SetInt("CameraIndex0", 7);  // from a longer preset list
    // Valid indices are 0 to 2, so the stored 7 is rejected. The result is the first view, not the
    // index 1 that was active before the call.
    ASSERT_TRUE(cam->Initialize(car));
    EXPECT_EQ(cam->ActivePresetIndex, 0);

    // Changing PlayerIndex changes the key that is read, and binding the same car again is enough
    // to load that player's choice.
    cam->PlayerIndex = 1;
    prefs.SetInt("CameraIndex1", 1);
    ASSERT_TRUE(cam->Initialize(car));
    EXPECT_EQ(cam->ActivePresetIndex, 1);
}

// Follows one glide from (0, 2, -5) to (0, 4, -12): started by SetNextCamera, caught midway, then
// finished.
TEST_F(CameraPresetTest, SoftMoveGlidesToTheNextPlacement) {
    MakeRig(ThreeViews());
    MakeCar();
    ASSERT_TRUE(cam->Initialize(car));
    Tick();
    SceneNode* parent = cam->CameraParentNode.Get();
    EXPECT_NEAR(glm::distance(parent->LocalPosition(), Vec3(0, 2, -5)), 0, Eps);

    cam->SetNextCamera();
    EXPECT_TRUE(cam->SoftMoveRunning());
    // Ten frames are enough to leave the start and too few to arrive. The bounds below keep 0.5 m
    // clear of both ends, so neither a jump nor a stalled move passes.
    Tick(10);
    float z = parent->LocalPosition().z;
    EXPECT_LT(z, -5.5f);  // on its way, not there yet
    EXPECT_GT(z, -11.5f);
    RunFor(5);
    EXPECT_FALSE(cam->SoftMoveRunning());
    EXPECT_NEAR(glm::distance(parent->LocalPosition(), Vec3(0, 4, -12)), 0, Eps);
    // The obstacle ray covers the whole arm plus the clearance: the arm is sqrt(16 + 144), about
    // 12.65 m, and DistanceToObstacle is added to it.
    EXPECT_NEAR(cam->RayDistance, glm::length(Vec3(0, 4, -12)) + cam->DistanceToObstacle, Eps);
}

// Marker nodes are an authoring aid: their local pose is copied into the preset, then the nodes
// are removed and the references cleared. Placement is afterwards computed from the copied values
// and the car's size.
TEST_F(CameraPresetTest, MarkersAreBakedRemovedAndInterpolatedBySize) {
    auto* markerParent = SceneNode::Create("Markers");
    auto* minMarker = SceneNode::Create("Min", markerParent);
    minMarker->SetLocalPosition({0, 2, -5});
    minMarker->SetLocalRotation(math::Euler(10, 0, 0));
    auto* maxMarker = SceneNode::Create("Max", markerParent);
    maxMarker->SetLocalPosition({0, 6, -20});
    maxMarker->SetLocalRotation(math::Euler(30, 0, 0));
    CameraPreset two;
    two.MinCameraLocalPosition.Reset(minMarker);
    two.MaxCameraLocalPosition.Reset(maxMarker);
    CameraPreset one;  // no max marker: the min placement serves every size
    auto* onlyMin = SceneNode::Create("OnlyMin", markerParent);
    onlyMin->SetLocalPosition({1, 1, -3});
    one.MinCameraLocalPosition.Reset(onlyMin);

    MakeRig({two, one});
    Tick();
    // All three markers hung under this parent, so a count of zero after one frame shows that
    // those of both presets are gone.
    EXPECT_EQ(markerParent->ChildCount(), 0u);
    const CameraPreset& baked = cam->CameraPresets[0];
    EXPECT_FALSE(baked.MinCameraLocalPosition);
    // Size 22.5 falls halfway between the two size limits: y = (2 + 6) / 2 = 4 and z = (-5 - 20) /
    // 2 = -12.5. The rotation check below uses the same midpoint, (10 + 30) / 2 = 20 degrees.
    EXPECT_NEAR(glm::distance(baked.LocalPositionForSize(22.5f), Vec3(0, 4, -12.5f)), 0, Eps);
    EXPECT_NEAR(glm::distance(baked.LocalPositionForSize(1), Vec3(0, 2, -5)), 0, Eps);    // clamped to the small car
    EXPECT_NEAR(glm::distance(baked.LocalPositionForSize(100), Vec3(0, 6, -20)), 0, Eps); // and to the large one
    EXPECT_NEAR(math::Angle(baked.LocalRotationForSize(22.5f), math::Euler(20, 0, 0)), 0, 0.05f);
    EXPECT_NEAR(glm::distance(cam->CameraPresets[1].LocalPositionForSize(40), Vec3(1, 1, -3)), 0, Eps);

    MakeCar();
    // The size must be set before Initialize, which picks the placement from it. The check follows
    // without a frame in between, so the first placement is applied at once and not glided to.
    car->Size = 22.5f;
    ASSERT_TRUE(cam->Initialize(car));
    EXPECT_NEAR(glm::distance(cam->CameraParentNode->LocalPosition(), Vec3(0, 4, -12.5f)), 0, Eps);
}

TEST_F(CameraPresetTest, CockpitIsSkippedOnACarWithoutAnAnchor) {
    MakeRig({Chase({0, 2, -5}), Cockpit(), Chase({0, 4, -12})});
    MakeCar();  // no FirstPersonCameraPos
    ASSERT_TRUE(cam->Initialize(car));
    // From 0 the next entry is the cockpit at 1, which this car cannot use, so the step goes on to
    // 2. The following step wraps to 0.
    cam->SetNextCamera();
    EXPECT_EQ(cam->ActivePresetIndex, 2);
    cam->SetNextCamera();
    EXPECT_EQ(cam->ActivePresetIndex, 0);
}

TEST_F(CameraPresetTest, AListWhereNoViewFitsTheCarEndsInsteadOfRecursing) {
    MakeRig({Cockpit(), Cockpit()});
    MakeCar();
    ASSERT_TRUE(cam->Initialize(car));
    cam->SetNextCamera();
    // Which of the two entries stays active is left open; the rule is that the index remains
    // inside the list, so code that indexes with it stays in range.
    EXPECT_GE(cam->ActivePresetIndex, 0);
    EXPECT_LT(cam->ActivePresetIndex, 2);
    EXPECT_GE(Log::CountContaining("no camera preset fits the car"), 1);
    RunFor(0.5);  // and the frame update copes
}

// With no presets Initialize still succeeds and ActivePreset returns null, so callers have to test
// the pointer before using it.
TEST_F(CameraPresetTest, AnEmptyPresetListIsHarmless) {
    MakeRig({});
    MakeCar();
    EXPECT_TRUE(cam->Initialize(car));
    cam->SetNextCamera();
    EXPECT_EQ(cam->ActivePreset(), nullptr);
    RunFor(0.2);
}

// --- Automatic view -----------------------------------------------------------------------

class CameraViewTest : public CameraFixture {
protected:
    // Speed, angle and velocity are independent inputs: nothing derives one from another, so
    // callers keep them consistent themselves. The gear is written straight to the car, while the
    // other three reach the controller and the body at the next physics step.
    void Drive(float speed, float angle, Vec3 velocity, int gear = 1) {
        car->Speed = speed;
        car->Angle = angle;
        car->Velocity = velocity;
        car->CurrentGear = gear;
    }
};

TEST_F(CameraViewTest, ReversingLooksBackward) {
    MakeRig({Chase({0, 2, -5})});
    MakeCar();
    ASSERT_TRUE(cam->Initialize(car));
    // Reverse is described consistently by all inputs: velocity along -Z, an angle of 180 degrees
    // and gear -1.
    Drive(3, 180, {0, 0, -3}, -1);
    RunFor(3);
    EXPECT_FLOAT_EQ(cam->TargetHorizontalRotation, 180);
    // A half turn can come out as +180 or -180, so the absolute value is compared.
    EXPECT_NEAR(std::fabs(LocalYaw(cam->HorizontalRotation.Get())), 180, 0.5f);
    // The camera now sits ahead of the car, looking back at it.
    Vec3 cameraPos = camera->Node()->Position();
    // The car has been moving for three seconds, so the camera is measured relative to it. The
    // preset's 5 m behind becomes about 5 m ahead after the half turn.
    EXPECT_GT(cameraPos.z, car->Node()->Position().z + 4);

    Drive(3, 0, {0, 0, 3}, 1);
    RunFor(3);
    EXPECT_NEAR(LocalYaw(cam->HorizontalRotation.Get()), 0, 0.5f);
}

TEST_F(CameraViewTest, CockpitOnARightHandSeatLooksBackTheOtherWay) {
    MakeRig({Cockpit()});
    MakeCar();
    auto* seat = SceneNode::Create("Seat", car->Node());
    seat->SetLocalPosition({0.4f, 0.5f, 0.2f});
    car->FirstPersonCameraPos.Reset(seat);
    ASSERT_TRUE(cam->Initialize(car));
    Drive(3, 180, {0, 0, -3}, -1);
    RunFor(3);
    // The seat's positive x flips the sign of the turn: -180 here, against +180 for the chase view
    // in the same motion.
    EXPECT_FLOAT_EQ(cam->TargetHorizontalRotation, -180);
    // The head turn stops at the limit and the head leans out by the full offset.
    EXPECT_NEAR(cam->LimitedHorizontalRotation, -170, 0.1f);
    EXPECT_NEAR(cam->HorizontalRotation->LocalPosition().x, -0.15f, Eps);
    // In first person the rig's root follows the seat anchor and not the car's own node.
    EXPECT_NEAR(glm::distance(cam->Node()->Position(), seat->Position()), 0, Eps);
}

TEST_F(CameraViewTest, DriftSwingsTheCameraTowardTheDirectionOfTravel) {
    struct Case {
        float angle, yaw;
    };
    // Up to 90 degrees the yaw is half the angle, as in 45 to 22.5. Beyond that the share grows
    // until the camera faces fully along the travel at 180: 135 gives 101.25, which is three
    // quarters. The 180 case must stay last, because the standstill check after the loop expects
    // its target to be kept.
    const Case cases[] = {{45, 22.5f}, {-45, -22.5f}, {90, 45}, {135, 101.25f}, {180, 180}};
    MakeRig({Chase({0, 2, -5})});
    MakeCar();
    ASSERT_TRUE(cam->Initialize(car));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        Drive(10, c.angle, {0, 0, 10});
        RunFor(3);
        EXPECT_NEAR(cam->TargetHorizontalRotation, c.yaw, Eps);
        // DeltaAngle treats -180 and 180 as the same heading, which the last case needs.
        EXPECT_NEAR(math::DeltaAngle(LocalYaw(cam->HorizontalRotation.Get()), c.yaw), 0, 0.5f);
    }
    // At a stand the chosen swing stays; in the air it returns to straight behind.
    Drive(0.5f, 45, {0, 0, 0.5f});
    RunFor(1);
    // An angle of 45 would give 22.5 at speed. At 0.5 it is ignored, so the 180 from the last loop
    // case remains.
    EXPECT_NEAR(cam->TargetHorizontalRotation, 180, Eps);
    car->Grounded = false;
    RunFor(1);
    EXPECT_FLOAT_EQ(cam->TargetHorizontalRotation, 0);
}

// A manual orbit overrides the automatic yaw and is kept for a limited time that counts down while
// the car drives.
TEST_F(CameraViewTest, ManualOrbitHoldsWhileTheCarStandsThenReturns) {
    auto* input = SceneNode::Create("Input")->AddComponent<game::CarControllerInput>();
    input->SetEnabled(false);
    auto preset = Chase({0, 2, -5});
    MakeRig({preset});
    cam->UserControl.Reset(input);
    MakeCar();
    ASSERT_TRUE(cam->Initialize(car));
    Drive(10, 40, {0, 0, 10});
    RunFor(1);
    EXPECT_NEAR(cam->TargetHorizontalRotation, 20, Eps);

    // A drag restarts the orbit from straight behind.
    input->ManualCameraRotation = true;
    input->ViewDelta = {30, 100};
    Tick();
    // The automatic yaw was 20, so adding the drag to it would give 50. Getting 30 shows that the
    // drag started from zero.
    EXPECT_FLOAT_EQ(cam->TargetHorizontalRotation, 30);
    EXPECT_FLOAT_EQ(cam->TargetVerticalRotation, -15);  // clamped at MinVerticalAngle
    EXPECT_TRUE(cam->RotatedByHand());
    input->ManualCameraRotation = false;
    input->ViewDelta = {0, 0};

    Drive(0, 0, {0, 0, 0});
    RunFor(8);  // standing: the hold does not run down
    EXPECT_TRUE(cam->RotatedByHand());
    EXPECT_FLOAT_EQ(cam->TargetHorizontalRotation, 30);
    EXPECT_NEAR(LocalYaw(cam->HorizontalRotation.Get()), 30, 0.5f);

    Drive(10, 0, {0, 0, 10});
    // The hold is bracketed from both sides: still active after 4.5 s of driving and over by 5.5
    // s. The 8 s spent standing is longer than that, so it would have ended the hold had it
    // counted.
    RunFor(4.5);
    EXPECT_TRUE(cam->RotatedByHand());
    RunFor(1);
    EXPECT_FALSE(cam->RotatedByHand());
    EXPECT_FLOAT_EQ(cam->TargetHorizontalRotation, 0);
    EXPECT_FLOAT_EQ(cam->TargetVerticalRotation, 0);
}

TEST_F(CameraViewTest, CarResetSnapsTheRigAndATrailerGlidesIt) {
    CameraPreset preset = Chase({0, 2, -5});
    // Chase gives both ends the same placement. Moving the large end makes the camera position
    // depend on size, which the trailer part needs.
    preset.GetMaxLocalPosition = {0, 6, -20};
    MakeRig({preset});
    MakeCar();
    car->Size = 5;
    ASSERT_TRUE(cam->Initialize(car));
    Drive(10, 60, {0, 0, 10});
    RunFor(2);
    // An angle of 60 gives a yaw of 30. This has to hold first, or the reset below would have
    // nothing to undo.
    ASSERT_NEAR(LocalYaw(cam->HorizontalRotation.Get()), 30, 0.5f);

    car->ResetVehicle();  // 2 m up, at rest
    // No frame runs between the reset and these checks, so the rig has to snap inside the reset
    // itself.
    EXPECT_FLOAT_EQ(cam->TargetHorizontalRotation, 0);
    EXPECT_NEAR(LocalYaw(cam->HorizontalRotation.Get()), 0, Eps);
    EXPECT_NEAR(glm::distance(cam->Node()->Position(), car->Node()->Position()), 0, Eps);

    // A coupled trailer's size counts: the camera glides out to the large-car placement.
    auto* trailerNode = SceneNode::Create("Trailer");
    auto* trailer = trailerNode->AddComponent<game::Trailer>();
    // The trailer's size sits on a VehicleController on the same node. Both it and
    // ConnectedTrailer are set before the event fires, since the event is what makes the camera
    // choose its placement again.
    trailerNode->AddComponent<game::VehicleController>()->Size = 35;
    car->ConnectedTrailer.Reset(trailer);
    car->OnConnectTrailer.SafeInvoke();
    EXPECT_TRUE(cam->SoftMoveRunning());
    RunFor(5);
    EXPECT_FALSE(cam->SoftMoveRunning());
    EXPECT_NEAR(glm::distance(cam->CameraParentNode->LocalPosition(), Vec3(0, 6, -20)), 0, Eps);
}

TEST_F(CameraViewTest, AirborneRigLooksAlongTheFlightPath) {
    MakeRig({Chase({0, 2, -5})});
    MakeCar();
    ASSERT_TRUE(cam->Initialize(car));
    car->Grounded = false;
    // The path falls 6 for every 10 forward, about 31 degrees below level. The body has no gravity
    // and its velocity is rewritten each step, so the direction stays constant while the rig turns
    // to it.
    Drive(12, 0, {0, -6, 10});
    RunFor(3);
    Vec3 forward = cam->Node()->Forward();
    EXPECT_NEAR(math::Angle(forward, math::Normalized(car->RB()->Velocity())), 0, 0.5f);
}

TEST_F(CameraViewTest, ShakeGrowsWithSpeedAndSettlesWhenSlow) {
    auto preset = Chase({0, 2, -5});
    preset.EnableShake = true;
    MakeRig({preset});
    MakeCar();
    ASSERT_TRUE(cam->Initialize(car));
    Drive(60, 0, {0, 0, 60});
    // Tracks the strongest offset seen. The per-axis limits in the loop would also pass with no
    // shake at all, so the lower bound after it proves there was movement.
    float largest = 0;
    for (int i = 0; i < 120; ++i) {
        Tick();
        Vec3 s = cam->CurrentShakeCameraPos;
        EXPECT_LE(std::fabs(s.x), 0.08f + 1e-5f);
        EXPECT_LE(std::fabs(s.y), 0.08f + 1e-5f);
        EXPECT_FLOAT_EQ(s.z, 0);
        largest = std::max(largest, glm::length(s));
    }
    EXPECT_GT(largest, 0.02f);
    Drive(5, 0, {0, 0, 5});
    RunFor(0.5);
    // Below the shake speed the offset has to reach exactly zero, not just become small, so the
    // camera rests on its placement.
    EXPECT_FLOAT_EQ(glm::length(cam->CurrentShakeCameraPos), 0);
}

TEST_F(CameraViewTest, AccelerationPushesTheCameraBack) {
    // Rotation following is off, so the camera arm moves only along its own axis and the change in
    // z is the offset alone.
    auto preset = Chase({0, 2, -5}, false);
    preset.EnableGForceOffset = true;
    preset.GForceLerp = 0.5f;
    MakeRig({preset});
    MakeCar();
    ASSERT_TRUE(cam->Initialize(car));
    Tick();
    // The offset comes from the change in the reported speed; the body itself stands still, as
    // Velocity is left at zero. Speeding up pushes z below the resting -5, and the slowing loop
    // afterwards pulls it in front of that.
    for (int i = 0; i < 30; ++i) {
        car->Speed += 0.05f;  // about 0.017 m/s per physics step
        Tick();
    }
    float z = cam->CameraParentNode->LocalPosition().z;
    EXPECT_LT(z, -5.2f);
    EXPECT_GT(cam->CarSpeedDelta, 0);
    for (int i = 0; i < 30; ++i) {
        car->Speed -= 0.05f;
        Tick();
    }
    EXPECT_GT(cam->CameraParentNode->LocalPosition().z, -4.9f);
}

// --- Horizon on slopes --------------------------------------------------------------------

TEST_F(CameraViewTest, HorizonStaysLevelOnGentleSlopesAndFollowsSteepOnes) {
    struct Case {
        float bank, tilt;
    };
    // tilt is how far the rig's up axis leaves the vertical. On a bank of 60 it goes 30 degrees
    // over, leaving 60 - 30 = 30 to the ground's normal; at 90 it matches the ground completely.
    const Case cases[] = {{0, 0}, {20, 0}, {60, 30}, {90, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bank);
        // Ground banked about the car's forward axis; the pinned car stands on it.
        Quat bank = math::Euler(0, 0, c.bank);
        // The ground box is 1 m thick and centred 0.5 m below the origin along its normal, so its
        // surface passes through the origin at any bank. The car's root then sits 0.5 m above it.
        Vec3 carPos = bank * Vec3(0, 0.5f, 0);
        SceneNode* ground = MakeBox(bank * Vec3(0, -0.5f, 0), {50, 1, 50}, bank);
        MakeRig({Chase({0, 2, -5})});
        MakeCar(true, carPos, bank);
        car->Pin = true;
        ASSERT_TRUE(cam->Initialize(car));
        RunFor(3);
        // TestCar reports itself grounded whatever its wheels do, so this confirms that the wheels
        // really touch the banked surface.
        for (auto& w : car->Wheels) EXPECT_TRUE(w->IsGrounded());
        Vec3 groundUp = bank * math::Up;
        EXPECT_NEAR(math::Angle(cam->Node()->Up(), math::Up), c.tilt, 0.5f);
        EXPECT_NEAR(math::Angle(cam->Node()->Up(), groundUp), c.bank - c.tilt, 0.5f);
        // Ground, car and rig are all removed and a frame is run, so the next bank angle starts in
        // an empty scene.
        SceneNode::Destroy(ground);
        SceneNode::Destroy(car->Node());
        SceneNode::Destroy(cam->Node());
        Tick();
    }
}

// --- Obstacles ----------------------------------------------------------------------------

TEST_F(CameraViewTest, CameraStopsInFrontOfAWallButNotOfMovingThings) {
    // BodyThenWall: the nearest hit is a moving body, the wall behind it still stops the camera.
    enum class Blocker { None, Wall, Body, Trigger, TwoWalls, BodyThenWall };
    struct Case {
        Blocker blocker;
        float cameraZ;
    };
    // The walls are 0.2 m thick, so the one centred at -3 has its near face at -2.9 and the camera
    // stops 0.1 m before it, at -2.8. The one at -4.5 gives -4.4 and -4.3 in the same way. With
    // nothing that blocks, the camera keeps the preset's -6.
    const Case cases[] = {{Blocker::None, -6},     {Blocker::Wall, -2.8f},    {Blocker::Body, -6},
                          {Blocker::Trigger, -6}, {Blocker::TwoWalls, -2.8f}, {Blocker::BodyThenWall, -4.3f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.blocker));
        std::vector<SceneNode*> made;
        if (c.blocker == Blocker::Wall || c.blocker == Blocker::TwoWalls || c.blocker == Blocker::Trigger)
            made.push_back(MakeBox({0, 0, -3}, {4, 4, 0.2f}));
        if (c.blocker == Blocker::TwoWalls) made.push_back(MakeBox({0, 0, -4.5f}, {4, 4, 0.2f}));
        // Relies on the wall having just been added, so that back() is the box to turn into a
        // trigger.
        if (c.blocker == Blocker::Trigger) made.back()->GetComponent<BoxCollider>()->IsTrigger = true;
        if (c.blocker == Blocker::Body || c.blocker == Blocker::BodyThenWall) {
            made.push_back(MakeBox({0, 0, -3}, {4, 4, 0.2f}));
            // Having a rigid body is what makes the box count as a moving thing. Gravity is off so
            // that it stays in the camera's path for the whole run.
            auto* rb = made.back()->AddComponent<RigidBody>();
            rb->SetUseGravity(false);
        }
        if (c.blocker == Blocker::BodyThenWall) made.push_back(MakeBox({0, 0, -4.5f}, {4, 4, 0.2f}));
        auto preset = Chase({0, 0, -6});
        preset.CheckObstacles = true;
        MakeRig({preset});
        MakeCar();
        ASSERT_TRUE(cam->Initialize(car));
        RunFor(0.5);
        Vec3 p = camera->Node()->Position();
        EXPECT_NEAR(p.z, c.cameraZ, 0.01f);
        EXPECT_NEAR(p.x, 0, 0.01f);
        for (auto* n : made) SceneNode::Destroy(n);
        SceneNode::Destroy(car->Node());
        SceneNode::Destroy(cam->Node());
        Tick();
    }
}

TEST_F(CameraViewTest, AWallRightAtTheRootPutsTheCameraOnTheRoot) {
    auto preset = Chase({0, 0, -6});
    preset.CheckObstacles = true;
    MakeRig({preset});
    MakeCar();
    // The clearance is larger than the 0.3 m to the wall: 0.5 m in front of the face would be z =
    // +0.2, ahead of the root. The distance is therefore cut off at zero, which puts the camera on
    // the root.
    cam->DistanceToObstacle = 0.5f;
    // The wall cuts through the car's body, on a layer that does not collide with it.
    world->SetLayerCollision(0, 1, false);
    MakeBox({0, 0, -0.35f}, {4, 4, 0.1f})->Layer = 1;  // face 0.3 m behind the root
    ASSERT_TRUE(cam->Initialize(car));
    Tick(2);  // the wall is in the physics world after the first step
    // Several frames in a row are checked, so a camera that flickers between the root and another
    // place fails too.
    for (int i = 0; i < 5; ++i) {
        Tick();
        EXPECT_NEAR(glm::distance(camera->Node()->Position(), cam->Node()->Position()), 0, 0.01f);
    }
}

// --- Field of view ------------------------------------------------------------------------

TEST_F(CameraViewTest, FieldOfViewWidensWithSpeedAndBoost) {
    struct Case {
        float speed;
        bool boost;
        float acceleration, fov;
    };
    // The base widens from 60 at rest to 90 at speed 100 and stays there. Boost adds up to 15 in
    // proportion to acceleration: speed 50 gives 75, plus 0.5 * 15 = 7.5, makes 82.5. The last
    // case shows that acceleration without boost adds nothing.
    const Case cases[] = {{0, false, 0, 60}, {100, false, 0, 90}, {100, true, 1, 105},
                          {150, false, 0, 90}, {50, true, 0.5f, 82.5f}, {0, false, 1, 60}};
    MakeRig({Chase({0, 2, -5})});
    // Set before Initialize, which remembers it for Uninitialize to restore. No case ends at 50,
    // so the final check cannot pass by chance.
    camera->FieldOfView = 50;
    MakeCar();
    ASSERT_TRUE(cam->Initialize(car));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        car->Speed = c.speed;
        car->InBoost = c.boost;
        car->CurrentAcceleration = c.acceleration;
        RunFor(4);
        EXPECT_NEAR(camera->FieldOfView, c.fov, 0.01f);
    }
    cam->Uninitialize();
    EXPECT_FLOAT_EQ(camera->FieldOfView, 50);
}

// --- The camera itself --------------------------------------------------------------------

class CameraSpawnTest : public CameraFixture {
protected:
    // Points the asset and settings lookups at a temporary folder holding a small camera template.
    // The component types are registered before any template is loaded, since the JSON refers to
    // them by name.
    void SetUp() override {
        CameraFixture::SetUp();
        RegisterEngineTypes();
        game::RegisterCameraTypes();
        root = testsupport::TempDir("camera_spawn");
        std::filesystem::create_directories(root + "/templates");
        std::filesystem::create_directories(root + "/settings");
        std::ofstream(root + "/templates/MainCamera.json")
            << R"({"nodes": [{"name": "Main Camera", "components": [{"type": "Camera", "FieldOfView": 45}]}]})";
        std::ofstream(root + "/settings/Settings.json")
            << R"({"ResourcesSettings": {"MainCameraTemplate": "templates/MainCamera"}})";
        AssetDatabase::SetRoot(root);
        game::B::SetResourceFolder(root + "/settings");
    }
    // The scene is torn down while the temporary folders are still in force; afterwards both paths
    // return to the shared assets for the tests that follow.
    void TearDown() override {
        CameraFixture::TearDown();
        game::B::SetResourceFolder(testsupport::AssetsDir() + "/settings");
        AssetDatabase::SetRoot(testsupport::AssetsDir());
    }
    std::string root;
};

TEST_F(CameraSpawnTest, ASceneWithoutACameraGetsTheTemplateUnderTheRig) {
    MakeRig({Chase({0, 2, -5})}, false);
    MakeCar();
    // MakeRig was told to add no camera, so the fixture's camera pointer is unset here and the
    // checks go through cam->MainCamera.
    ASSERT_EQ(Camera::Main(), nullptr);
    ASSERT_TRUE(cam->Initialize(car));
    ASSERT_TRUE(cam->MainCamera);
    SceneNode* node = cam->MainCamera->Node();
    EXPECT_EQ(node->Tag, "MainCamera");
    EXPECT_EQ(node->Parent(), cam->CameraParentNode.Get());
    EXPECT_EQ(node->LocalPosition(), Vec3(0));
    // 45 is the value in the template file, so the remembered field of view was taken from the
    // spawned camera.
    EXPECT_FLOAT_EQ(cam->PreInitializedFOV, 45);
    EXPECT_EQ(Camera::Main(), cam->MainCamera.Get());

    // Binding again reuses it.
    ASSERT_TRUE(cam->Initialize(car));
    EXPECT_EQ(Camera::AllCameras(true).size(), 1u);
}

TEST_F(CameraSpawnTest, AnInactiveTaggedCameraIsFoundBeforeSpawning) {
    MakeRig({Chase({0, 2, -5})}, false);
    auto* other = SceneNode::Create("Parked Camera");
    other->Tag = "MainCamera";
    auto* parked = other->AddComponent<Camera>();
    other->SetActive(false);
    MakeCar();
    ASSERT_TRUE(cam->Initialize(car));
    EXPECT_EQ(cam->MainCamera.Get(), parked);
    // The total stays at one, so the parked camera was adopted and the template was not
    // instantiated beside it.
    EXPECT_EQ(Camera::AllCameras(true).size(), 1u);
}

TEST_F(CameraSpawnTest, TheRigLoadsFromSceneData) {
    std::filesystem::create_directories(root + "/templates");
    // References are node paths starting at the template's root. Near is a marker under V, next to
    // P, so its local position is in the same space as the camera parent's.
    std::ofstream(root + "/templates/Rig.json") << R"({"nodes": [{"name": "Rig", "components": [
        {"type": "CameraController", "ChangeCameraSpeed": 3, "PlayerIndex": 0,
         "HorizontalRotation": {"ref": "Rig/H"}, "VerticalRotation": {"ref": "Rig/H/V"},
         "CameraParentNode": {"ref": "Rig/H/V/P"},
         "CameraPresets": [{"PresetName": "Near", "EnableRotation": true, "CheckObstacles": true,
                            "MinCameraLocalPosition": {"ref": "Rig/H/V/Near"}}]}],
        "children": [{"name": "H", "children": [{"name": "V", "children": [
            {"name": "P"}, {"name": "Near", "position": [0, 2, -5]}]}]}]}]})";
    auto tpl = AssetDatabase::Load<SceneNode>("templates/Rig");
    ASSERT_TRUE(tpl) << tpl.Error();
    SceneNode* rig = Instantiate(*tpl.Value());
    ASSERT_NE(rig, nullptr);
    auto* loaded = rig->GetComponent<game::CameraController>();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(game::CameraController::Instance(), loaded);
    EXPECT_FLOAT_EQ(loaded->ChangeCameraSpeed, 3);
    ASSERT_EQ(loaded->CameraPresets.size(), 1u);
    EXPECT_EQ(loaded->CameraPresets[0].PresetName, "Near");
    EXPECT_EQ(loaded->CameraPresets[0].GetMinLocalPosition, Vec3(0, 2, -5));
    // No car has been bound, yet the camera parent already stands at the baked placement:
    // instantiating the rig is enough to apply the first preset.
    EXPECT_EQ(loaded->CameraParentNode->LocalPosition(), Vec3(0, 2, -5));
}

TEST_F(CameraSpawnTest, AMissingTemplateIsLoggedAndTheRigStillFollows) {
    // Overrides the setting in memory after SetUp has selected the temporary folder, so the file
    // on disk keeps naming the valid template.
    game::B::ResourcesSettings().MainCameraTemplate = "templates/NoSuchCamera";
    MakeRig({Chase({0, 2, -5})}, false);
    MakeCar();
    ASSERT_TRUE(cam->Initialize(car));
    EXPECT_FALSE(cam->MainCamera);
    EXPECT_EQ(Log::CountContaining("Main camera template \"templates/NoSuchCamera\" cannot be loaded"), 1);
    car->Velocity = {0, 0, 5};
    RunFor(1);
    // The car covers about 5 m in this second, so a rig that stayed behind would miss the 0.1 m
    // limit by far.
    EXPECT_NEAR(glm::distance(cam->Node()->Position(), car->Node()->Position()), 0, 0.1f);
    // Unbinding has to work as well when there is no camera whose field of view could be restored.
    cam->Uninitialize();
}
