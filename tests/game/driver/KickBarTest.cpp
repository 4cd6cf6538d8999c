/*
 * Checks the kick bar from pressing to the chosen angle: an immediate release, the bar's speed and
 * turning points, aiming with the E key, and the delayed seating of the driver object. Most tests
 * build the full scene, collect the angles the bar reports and step frame by frame. Aiming slows
 * game time to a tenth, so the expected steps are worked out at that scale.
 */
#include "DriverFixture.h"

#include "engine/core/Time.h"

namespace drivertest {
namespace {

class KickBar : public DriverFixture {};

/// Lets go of the kick button in the physics step in which the driver starts the aim, so the
/// bar's first aiming frame already sees it released.
struct ReleaseWhenAiming : engine::SceneScript {
    game::FlyInput* Bar = nullptr;
    void OnPhysicsStep() override {
        // Waits until the bar is enabled, since letting go any earlier would end the press before
        // aiming begins.
        if (Bar && Bar->Enabled()) Bar->MarkKickPressed(false);
    }
};

TEST_F(KickBar, ReleaseInTheFirstFrameOfAimingGivesZero) {
    BuildScene();
    std::vector<float> angles;
    fly->OnAngleSelected.AddListener([&](float a) { angles.push_back(a); });
    // Created after the driver, so it steps after him.
    engine::SceneNode::Create("Releaser")->AddComponent<ReleaseWhenAiming>()->Bar = fly;
    fly->MarkKickPressed(true);
    // Stops at the first angle, and gives up after three frames if none comes.
    for (int i = 0; i < 3 && angles.empty(); ++i) Tick();
    ASSERT_EQ(angles.size(), 1u);
    EXPECT_FLOAT_EQ(angles[0], 0.0f);
    EXPECT_FALSE(fly->Enabled());
}

TEST_F(KickBar, AngleIsTheFillTimesEightyAndTheBarTurnsAtTheEnds) {
    BuildScene();
    std::vector<float> angles;
    fly->OnAngleSelected.AddListener([&](float a) { angles.push_back(a); });
    fly->MarkKickPressed(true);
    Tick(2);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.1f);
    // 15 per game second at a time scale of 0.1: 0.025 per 1/60 s frame.
    float before = fly->Fill();
    Tick();
    EXPECT_NEAR(fly->Fill() - before, 0.025f, 1e-4f);
    float peak = 0;
    bool fell = false;
    // 60 frames of 0.025 cover 1.5 bar lengths, enough to reach the top from near zero and start
    // down again.
    for (int i = 0; i < 60; ++i) {
        Tick();
        peak = std::max(peak, fly->Fill());
        if (peak >= 1.0f && fly->Fill() < 1.0f) fell = true;
    }
    EXPECT_FLOAT_EQ(peak, 1.0f);
    EXPECT_TRUE(fell) << "a full bar empties again";
    // Waits for a rising pass through the middle, so the expected angle is 0.5 × 80 = 40.
    for (int i = 0; i < 200 && !(fly->Fill() >= 0.5f && fly->MoveForward()); ++i) Tick();
    fly->MarkKickPressed(false);
    Tick();
    ASSERT_EQ(angles.size(), 1u);
    // One frame moves the bar by 0.025 × 80 = 2 degrees, so 2.5 allows for overshooting the middle
    // by one step.
    EXPECT_NEAR(angles[0], 40.0f, 2.5f);
    EXPECT_FLOAT_EQ(angles[0], fly->Fill() * 80.0f);
}

TEST_F(KickBar, HoldingEAimsAndReleasingItThrows) {
    BuildScene();
    std::vector<float> angles;
    fly->OnAngleSelected.AddListener([&](float a) { angles.push_back(a); });
    input->FeedKey(engine::Key::E, true);
    Tick(2);
    EXPECT_TRUE(fly->Enabled());
    // The key aims by its own path and leaves the on-screen button's state alone.
    EXPECT_FALSE(fly->KickPressed());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.1f);
    Tick(18);
    EXPECT_TRUE(angles.empty()) << "E held keeps aiming";
    input->FeedKey(engine::Key::E, false);
    Tick(3);
    ASSERT_EQ(angles.size(), 1u);
    // 10 degrees is a fill of 0.125, or five frames; the key was held for about twenty.
    EXPECT_GT(angles[0], 10.0f);
    for (int i = 0; i < 5 && !driver->IsKicked(); ++i) Tick();
    EXPECT_TRUE(driver->IsKicked());
}

TEST_F(KickBar, SeatsTheDriverObjectHalfASecondAfterCreation) {
    MakeGround();
    MakeCar();
    auto* playerNode = engine::SceneNode::Create("Player");
    playerNode->AddComponent<game::PlayerController>()->Car.Reset(car);
    auto* object = engine::SceneNode::Create("Seated Driver Object");
    auto* flyNode = engine::SceneNode::Create("Fly Input");
    flyNode->SetActive(false);
    auto* bar = flyNode->AddComponent<game::FlyInput>();
    // Linked before the node comes up, which is why this test builds its own bar instead of using
    // the fixture's.
    bar->DriverObject.Reset(object);
    flyNode->SetActive(true);
    // The checks at 0.3 s and 0.7 s lie on either side of the half second.
    RunFor(0.3);
    EXPECT_EQ(object->Parent(), nullptr);
    RunFor(0.4);
    EXPECT_EQ(object->Parent(), car->Node());
    // The object's parent is the car itself, yet it stands where the seat is.
    EXPECT_NEAR(glm::distance(object->Position(), seat->Position()), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace drivertest
