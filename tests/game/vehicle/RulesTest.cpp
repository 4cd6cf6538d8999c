/*
 * Pins down the plain arithmetic behind the wheels and the car: grip, brake build-up, suspension,
 * camber, traction control, ABS, speed limit and engine speed. The functions are called directly
 * with numbers, with no scene or physics running. Where a value develops over time, as with brake
 * torque, the caller passes the last result back in.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/vehicle/CarRules.h"
#include "game/vehicle/WheelRules.h"

namespace {

using namespace game;

TEST(WheelRules, SideGripFallsWithForwardSlip) {
    // Full side grip holds up to a slip of 1, then falls by 0.7 per unit until it stays at 0.3
    // from 2 on: 1.5 gives 1 - 0.7 × 0.5 = 0.65.
    struct Case { float forwardNormalized, factor; };
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{1.5f, 0.65f}, Case{2, 0.3f}, Case{3, 0.3f}})
        EXPECT_NEAR(wheelrules::SidewaysStiffnessFactor(c.forwardNormalized), c.factor, 1e-6f) << c.forwardNormalized;
}

TEST(WheelRules, BrakeReleasesAtOnceAndBuildsUpFourPercentPerStep) {
    EXPECT_FLOAT_EQ(wheelrules::BrakeTorqueStep(1000, 0, 2, 0.02f), 0);
    EXPECT_FLOAT_EQ(wheelrules::BrakeTorqueStep(1000, 400, 2, 0.02f), 400);
    float current = 0;
    // A step closes 2 × 0.02 = 4% of the gap to the target, so the first one gives 1000 × 0.04 =
    // 40.
    current = wheelrules::BrakeTorqueStep(current, 1000, 2, 0.02f);
    EXPECT_NEAR(current, 40, 1e-3f);
    // The count starts at 1 because one step is already done, which makes 17 in all.
    for (int i = 1; i < 17; ++i) current = wheelrules::BrakeTorqueStep(current, 1000, 2, 0.02f);
    // 1 - 0.96^17 = 0.5
    EXPECT_NEAR(current, 500, 2);
}

TEST(WheelRules, SuspensionAndSlip) {
    EXPECT_FLOAT_EQ(wheelrules::SuspensionPos(-0.3f, 0, 0.3f), 0);
    EXPECT_FLOAT_EQ(wheelrules::SuspensionPos(0, 0, 0.3f), 1);
    // Halfway down the travel: 1 - 0.15 / 0.3 = 0.5.
    EXPECT_FLOAT_EQ(wheelrules::SuspensionPos(-0.15f, 0, 0.3f), 0.5f);
    EXPECT_FLOAT_EQ(wheelrules::SuspensionPos(5, 0, 0), 0);  // no travel
    // The mean of the magnitudes, so opposite signs do not cancel: (0.2 + 0.6) / 2 = 0.4.
    EXPECT_FLOAT_EQ(wheelrules::SmoothSlip(0.2f, -0.6f), 0.4f);
    EXPECT_FLOAT_EQ(wheelrules::IndependentCamber(1, 10, false), 5);
    EXPECT_FLOAT_EQ(wheelrules::IndependentCamber(1, 10, true), -5);
    // Half the difference between the two sides, times the full angle: (0.8 - 0.2) × 10 / 2 = 3.
    EXPECT_FLOAT_EQ(wheelrules::AxleCamber(0.8f, 0.2f, 10), 3);
}

TEST(CarRules, TractionControlThresholds) {
    // At full setting the torque fades from 1 at slip 1 to nothing at slip 1.5; half the setting
    // takes away only half at that same slip.
    struct Case { float tcs, slip, factor; };
    for (Case c : {Case{1, 0, 1}, Case{1, 1, 1}, Case{1, 1.25f, 0.5f}, Case{1, 1.5f, 0}, Case{0.5f, 1.5f, 0.5f}})
        EXPECT_NEAR(carrules::TcsMultiplier(c.tcs, c.slip), c.factor, 1e-6f) << c.tcs << " " << c.slip;
}

TEST(CarRules, AbsReleaseThresholds) {
    EXPECT_NEAR(carrules::AbsReleaseSlip(1), 1.6f, 1e-6f);
    // A weaker setting lets the wheel slip further before the brake is released.
    EXPECT_NEAR(carrules::AbsReleaseSlip(0.5f), 2.2f, 1e-6f);
}

TEST(CarRules, SpeedLimitFadesFromHalfToFull) {
    // A limit of 0 means no limit. With 40 the fade starts at 20, so 30 gives (40 - 30) / 20 =
    // 0.5.
    EXPECT_FLOAT_EQ(carrules::SpeedLimitFactor(80, 0), 1);
    EXPECT_FLOAT_EQ(carrules::SpeedLimitFactor(10, 40), 1);
    EXPECT_FLOAT_EQ(carrules::SpeedLimitFactor(30, 40), 0.5f);
    EXPECT_FLOAT_EQ(carrules::SpeedLimitFactor(45, 40), 0);
}

TEST(CarRules, GearRatiosAndEngineTarget) {
    GearboxConfig g;
    g.GearsRatio = {3, 2};
    g.MainRatio = 2;
    g.ReversGearRatio = 2.5f;
    auto r = carrules::BuildGearRatios(g);
    ASSERT_EQ(r.size(), 4u);
    // Slot 0 is reverse, slot 1 neutral and the forward gears follow, so gear n sits in slot n +
    // 1. Ratios include the main ratio: -2.5 × 2 = -5 and 3 × 2 = 6.
    EXPECT_FLOAT_EQ(r[0], -5);
    EXPECT_FLOAT_EQ(r[1], 0);
    EXPECT_FLOAT_EQ(r[2], 6);
    EXPECT_FLOAT_EQ(r[3], 4);

    EXPECT_FLOAT_EQ(carrules::EngineTargetRpm(1, true, 500, 6, false, 1000, 1), 3000);     // wheels drive the engine
    EXPECT_FLOAT_EQ(carrules::EngineTargetRpm(1, true, -100, 6, false, 1000, 0.5f), 1000);  // against the gear: free rev
    EXPECT_FLOAT_EQ(carrules::EngineTargetRpm(0, true, 500, 0, false, 2000, 1), 3000);      // neutral
    EXPECT_FLOAT_EQ(carrules::EngineTargetRpm(-1, false, -500, -5, false, 2000, 1), 0);     // no reverse gear
    // Wheel speed and reverse ratio are both negative, so the engine target comes out positive:
    // -500 × -5 = 2500.
    EXPECT_FLOAT_EQ(carrules::EngineTargetRpm(-1, true, -500, -5, false, 2000, 1), 2500);

    // Engine braking once a wheel outruns the engine's allowance.
    EXPECT_FLOAT_EQ(carrules::WheelOverrunFactor(100, 1000, 100), 1);
    EXPECT_FLOAT_EQ(carrules::WheelOverrunFactor(1650, 1000, 100), -0.5f);
    // Only a wheel turning forward beyond the allowance gets a negative factor; the same speed
    // backwards leaves it at 1.
    EXPECT_FLOAT_EQ(carrules::WheelOverrunFactor(-1650, 1000, 100), 1);
    EXPECT_FLOAT_EQ(carrules::WheelOverrunFactor(1650, 0, 100), 1);
}

}  // namespace
