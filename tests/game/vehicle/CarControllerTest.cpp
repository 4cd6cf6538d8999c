/*
 * Checks the car's control logic: engine start, gears, pedals, rev limiter, ABS, traction control
 * and the loss of a driver. The tests set the driver's inputs or the wheels' slip by hand, advance
 * the car and read back its state and wheel torques. Some let time pass with RunFor or Tick;
 * others call OnPhysicsStep directly, so that the slip they wrote is what the step works with.
 * Most switch the automatic gearbox off to keep it from changing gear on its own.
 */
#include <algorithm>
#include <cmath>

#include "game/parts/DamageableObject.h"
#include "TestCar.h"

namespace {

class CarLogicTest : public vehicletest::CarFixture {
protected:
    // The base set-up has to come first, as the ground and the car are built on what it prepares.
    void SetUp() override {
        CarFixture::SetUp();
        MakeGround();
        MakeCar();
    }
    // Skips the cranking delay. The revs are set along with the flag, so that the engine starts
    // from idle and not from standstill.
    void EngineOn() {
        car->EngineIsOn = true;
        car->EngineRPM = car->MinRPM();
    }
};

TEST_F(CarLogicTest, ThrottleStartsTheEngineAfterTheCrankingDelay) {
    int starts = 0;
    car->OnStartEngineAction += [&](float delay) {
        EXPECT_FLOAT_EQ(delay, 0.5f);
        ++starts;
    };
    driver->Acceleration = 0.5f;  // not above 0.5
    RunFor(0.2);
    EXPECT_EQ(starts, 0);
    driver->Acceleration = 1;
    // Half of the 0.5 s cranking time: the revs are on their way up, but the engine doesn't count
    // as running yet. The 0.4 s further down brings the total to 0.65 s, past the delay.
    RunFor(0.25);
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(car->EngineIsOn);
    EXPECT_GT(car->EngineRPM, 0);
    EXPECT_LT(car->EngineRPM, car->MinRPM());
    EXPECT_FLOAT_EQ(car->CurrentAcceleration, 0);  // held throttle does nothing while cranking
    RunFor(0.4);
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(car->EngineIsOn);
    EXPECT_GT(car->CurrentAcceleration, 0.9f);
}

TEST_F(CarLogicTest, DamagedEngineStartsByChanceAndDeliversItsHealth) {
    auto* part = engine::SceneNode::Create("Engine", car->Node())->AddComponent<game::DamageableObject>();
    // Leaves 30 of 100 health, a share of 0.3. The same share serves as the chance to start and as
    // the factor on the throttle.
    part->SetDamage(70);
    car->EngineDamageableObject.Reset(part);
    // Without a delay StartEngine decides at once, so the loop can read the outcome without
    // running any time.
    car->StartEngineDellay = 0;
    int started = 0;
    const int tries = 1000;
    for (int i = 0; i < tries; ++i) {
        car->EngineIsOn = false;
        car->StartEngine();
        if (car->EngineIsOn) ++started;
    }
    // At 1000 tries the share scatters by about 0.0145 (one standard deviation), so 0.05 leaves
    // more than three of them on each side.
    EXPECT_NEAR(started / static_cast<float>(tries), 0.3f, 0.05f);

    EngineOn();
    car->Gearbox.AutomaticGearBox = false;
    car->NextGear();
    driver->Acceleration = 1;
    car->OnPhysicsStep();
    EXPECT_FLOAT_EQ(car->CurrentAcceleration, 0.3f);
    EXPECT_FLOAT_EQ(car->EngineHealth(), 0.3f);
}

TEST_F(CarLogicTest, GearChangesKeepTheirLimits) {
    std::vector<int> gears;
    car->OnChangeGearAction += [&](int g) { gears.push_back(g); };
    car->Gearbox.AutomaticGearBox = false;
    // Two ratios make second gear the top one, so the limit is reached after two shifts.
    car->Gearbox.GearsRatio = {3, 2};
    car->OnEnabled();  // rebuild the ratios

    car->NextGear();
    EXPECT_EQ(car->CurrentGear, 1);
    EXPECT_TRUE(car->InChangeGear());
    car->NextGear();  // ignored during the shift
    EXPECT_EQ(car->CurrentGear, 1);
    RunFor(0.35);
    car->NextGear();
    RunFor(0.35);
    car->NextGear();  // already in top gear
    EXPECT_EQ(car->CurrentGear, 2);

    // From second gear three steps lead down to -1; the other two calls must change nothing. The
    // list below shows that refused shifts raise no event either.
    for (int i = 0; i < 5; ++i) {
        car->PrevGear();
        RunFor(0.25);
    }
    EXPECT_EQ(car->CurrentGear, -1);  // and no further
    EXPECT_EQ(gears, (std::vector<int>{1, 2, 1, 0, -1}));
}

// The driver keeps the throttle pressed throughout. In reverse with the automatic box it arrives
// as the brake, and once the box is manual the same pedal is throttle again.
TEST_F(CarLogicTest, AutomaticReverseSwapsThePedals) {
    EngineOn();
    car->PrevGear();
    ASSERT_EQ(car->CurrentGear, -1);
    driver->Acceleration = 1;
    driver->BrakeReverse = 0;
    car->OnPhysicsStep();
    EXPECT_FLOAT_EQ(car->CurrentBrake, 1);
    EXPECT_FLOAT_EQ(car->CurrentAcceleration, 0);
    EXPECT_FLOAT_EQ(wheels[0]->CurrentBrakeTorque, 1500);

    car->Gearbox.AutomaticGearBox = false;  // a manual box keeps the pedals where they are
    car->OnPhysicsStep();
    EXPECT_FLOAT_EQ(car->CurrentBrake, 0);
    EXPECT_FLOAT_EQ(car->CurrentAcceleration, 1);
}

TEST_F(CarLogicTest, RevLimiterCutsAndBackfiresAtMostEveryTwoSeconds) {
    EngineOn();
    car->Gearbox.AutomaticGearBox = false;  // stay in neutral and rev freely
    // A probability of 1 takes chance out of the test, leaving just the cool-down to limit the
    // backfires.
    car->Engine.ProbabilityBackfire = 1;
    int backfires = 0;
    car->BackFireAction += [&] { ++backfires; };
    driver->Acceleration = 1;
    bool sawCutOff = false;
    // minRpmInCut starts above any real value. If the limiter never cut in, its check would pass
    // untested, which is why sawCutOff is checked as well.
    float maxRpm = 0, minRpmInCut = 1e9f;
    for (int i = 0; i < 60; ++i) {  // 1 s
        Tick();
        maxRpm = std::max(maxRpm, car->EngineRPM);
        if (car->InCutOff) {
            sawCutOff = true;
            minRpmInCut = std::min(minRpmInCut, car->EngineRPM);
            EXPECT_LE(car->CutOffTimer, 0.1f);
        }
    }
    EXPECT_TRUE(sawCutOff);
    EXPECT_LT(maxRpm, 7000);
    EXPECT_GE(minRpmInCut, 6400);
    EXPECT_EQ(backfires, 1);
    // Now 3 s have passed in total. The first backfire came within the first second, so a second
    // one fits in, but a third would need at least 4 s.
    RunFor(2.0);  // the limiter keeps cutting in; the cool-down lets one more through
    EXPECT_EQ(backfires, 2);
}

TEST_F(CarLogicTest, AbsReleasesWheelsPastItsSlipThreshold) {
    EngineOn();
    car->Gearbox.AutomaticGearBox = false;
    driver->BrakeReverse = 1;
    struct Case { float abs, slip; bool released; };
    // Each pair brackets a threshold: between 1.5 and 1.7 at full ABS, and between 2.1 and 2.3 at
    // half. A weaker ABS tolerates more slip.
    for (Case c : {Case{1, 1.5f, false}, Case{1, 1.7f, true}, Case{0.5f, 2.1f, false}, Case{0.5f, 2.3f, true}}) {
        car->Steer.ABS = c.abs;
        wheels[0]->ForwardSlipNormalized = c.slip;
        // The second wheel doesn't slip and must keep its full 1500, so the release works on each
        // wheel and not on the whole axle.
        wheels[1]->ForwardSlipNormalized = 0;
        car->OnPhysicsStep();
        EXPECT_EQ(wheels[0]->CurrentBrakeTorque == 0, c.released) << c.abs << " " << c.slip;
        EXPECT_FLOAT_EQ(wheels[1]->CurrentBrakeTorque, 1500);
        EXPECT_EQ(car->ABSIsActive, c.released);
    }
}

TEST_F(CarLogicTest, TractionControlAndLaunchMode) {
    EngineOn();
    car->Gearbox.AutomaticGearBox = false;
    car->NextGear();
    // Ends the shift started by NextGear at once, so that it can't hold back the torque being
    // measured.
    car->ChangeGearTimer = 0;
    car->Steer.TCS = 1;
    driver->Acceleration = 1;
    wheels[2]->ForwardSlipNormalized = 1;
    wheels[3]->ForwardSlipNormalized = 1.5f;  // mean 1.25: half the torque
    car->OnPhysicsStep();
    EXPECT_GT(car->TCSMultiplayer, 0.5f) << "part of the way in one step";
    EXPECT_LT(car->TCSMultiplayer, 1.0f);
    // The share moves towards its target over several steps; forty are enough to come within 0.01
    // of 0.5.
    for (int i = 0; i < 40; ++i) car->OnPhysicsStep();
    EXPECT_NEAR(car->TCSMultiplayer, 0.5f, 0.01f) << "settles on the share the slip asks for";

    driver->BrakeReverse = 1;  // both pedals at a standstill: the rear wheels spin against held fronts
    car->OnPhysicsStep();
    EXPECT_FLOAT_EQ(wheels[0]->CurrentBrakeTorque, 1500);
    EXPECT_FLOAT_EQ(wheels[2]->CurrentBrakeTorque, 0);
    EXPECT_GT(wheels[2]->PhysicsWheel()->MotorTorque, 0);

    driver->HandBrake = true;  // the hand brake wins over everything
    car->OnPhysicsStep();
    EXPECT_FLOAT_EQ(wheels[0]->CurrentBrakeTorque, 0);
    EXPECT_FLOAT_EQ(wheels[2]->CurrentBrakeTorque, 1500);
}

// Wheels that spin up the moment torque returns and grip the moment it is cut: the torque share
// must settle in between, not cut everything one step and give it all back the next.
TEST_F(CarLogicTest, TractionControlModulatesAgainstSpinThatAnswersEveryStep) {
    EngineOn();
    car->Gearbox.AutomaticGearBox = false;
    car->NextGear();
    car->ChangeGearTimer = 0;
    car->Steer.TCS = 1;
    driver->Acceleration = 1;
    float lowest = 1, highest = 0, biggestJump = 0, last = 1;
    for (int i = 0; i < 100; ++i) {
        // The slip follows from the share left by the previous step, which closes the loop: above
        // 0.2 the wheels spin, below it they grip.
        const float slip = car->TCSMultiplayer > 0.2f ? 2.0f : 0.0f;  // full spin above a fifth of the torque
        wheels[2]->ForwardSlipNormalized = wheels[3]->ForwardSlipNormalized = slip;
        car->OnPhysicsStep();
        // The first fifty steps bring the share down from full torque and are left out; only the
        // settled part is measured.
        if (i >= 50) {
            lowest = std::min(lowest, car->TCSMultiplayer);
            highest = std::max(highest, car->TCSMultiplayer);
            biggestJump = std::max(biggestJump, std::fabs(car->TCSMultiplayer - last));
        }
        // Updated during the settling steps too, so that the first measured jump compares step 50
        // with step 49.
        last = car->TCSMultiplayer;
    }
    EXPECT_GT(lowest, 0.05f) << "never cut to nothing";
    EXPECT_LT(highest, 0.4f) << "never back to full torque into spinning wheels";
    EXPECT_LT(biggestJump, 0.15f);
}

TEST_F(CarLogicTest, BlockedOrDriverlessCarCoasts) {
    EngineOn();
    driver->Acceleration = 1;
    driver->Horizontal = 1;
    driver->HandBrake = true;
    car->BlockControl = true;
    car->OnPhysicsStep();
    EXPECT_FLOAT_EQ(car->CurrentAcceleration, 0);
    EXPECT_FLOAT_EQ(car->HorizontalControl, 0);
    EXPECT_FALSE(car->InHandBrake);
    // Lifted again so that the zero throttle below is down to the missing driver alone. The driver
    // object still holds its throttle at 1.
    car->BlockControl = false;
    car->SetCarControl(nullptr);
    car->OnPhysicsStep();
    EXPECT_FLOAT_EQ(car->CurrentAcceleration, 0);
}

}  // namespace
