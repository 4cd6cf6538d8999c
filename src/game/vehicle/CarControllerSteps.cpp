// The per-step driving model of CarController: engine, transmission, brakes, steering.
#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneNode.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/CarRules.h"
#include "game/vehicle/ICarControl.h"
#include "game/vehicle/Wheel.h"

namespace game {

using engine::math::Clamp;
using engine::math::Clamp01;

// Multiplies independent factors, so each one scales the others. With the default data, 3500 rpm
// reads the curve at 3.5 and gives 1; full turbo makes it 1.2 and boost doubles that to 2.4,
// before traction control and the speed limit cut it.
float CarController::CurrentMotorTorque() const {
    float torque = Engine.MotorTorqueFromRpmCurve.Evaluate(EngineRPM * 0.001f);
    torque *= 1 + CurrentTurbo * Engine.TurboAdditionalTorque;
    torque *= InBoost ? 1 + Engine.BoostAdditionalPower : 1.0f;
    torque *= Steer.TCS > 0 ? TCSMultiplayer : 1.0f;
    return torque * carrules::SpeedLimitFactor(CurrentSpeed, Engine.SpeedLimit);
}

// The order matters: the engine step turns the driver's pedals into CurrentAcceleration,
// CurrentBrake and EngineRPM, which the transmission and brakes then use. A gear chosen by the
// transmission reaches the steering help in the same step, but the engine only in the next.
void CarController::OnPhysicsStep() {
    VehicleController::OnPhysicsStep();
    const float dt = engine::Time::FixedDeltaTime();
    ReadDriver();
    EngineStep(dt);
    TransmissionStep(dt);
    BrakeStep();
    SteeringStep(dt);
    if (SteerWheel) {
        float turn = Steer.MaxSteerAngle != 0 ? CurrentSteerAngle / Steer.MaxSteerAngle * SteerWheelMaxAngle : 0.0f;
        SteerWheel->SetLocalRotation(engine::math::AngleAxis(SteerWheelStartXAngle, engine::math::Right) *
                                     engine::math::AngleAxis(turn, -engine::math::Forward));
    }
}

// Samples the driver once so that the whole step sees the same input. A blocked or absent driver
// reads as zero, and the car coasts.
void CarController::ReadDriver() {
    ICarControl* driver = BlockControl ? nullptr : CarControl();
    _driverAcceleration = driver ? driver->Acceleration : 0.0f;
    _driverBrake = driver ? driver->BrakeReverse : 0.0f;
    _driverBoost = driver && driver->Boost;
    HorizontalControl = driver ? driver->Horizontal : 0.0f;
    InHandBrake = driver && driver->HandBrake;
}

void CarController::EngineStep(float dt) {
    if (!EngineIsOn) {
        // While cranking, the start routine owns EngineRPM; going on would reset it to zero on
        // each step.
        if (_startRoutine.Running()) return;
        EngineRPM = CurrentTurbo = CurrentBrake = CurrentAcceleration = 0;
        if (_driverAcceleration > 0.5f) StartEngine();
        return;
    }

    float brake;
    // Only an automatic gearbox swaps the pedals; in manual reverse the throttle remains the
    // throttle.
    if (Gearbox.AutomaticGearBox && CurrentGear == -1) {
        CurrentAcceleration = _driverBrake;  // the pedals swap in reverse
        brake = _driverAcceleration;
    } else {
        CurrentAcceleration = _driverAcceleration;
        brake = _driverBrake;
    }
    CurrentBrake = brake;

    if (Steer.TCS > 0 && CurrentAcceleration > 0.1f) {
        float sum = 0;
        for (auto& w : DriveWheels)
            if (w) sum += w->ForwardSlipNormalized;
        float mean = DriveWheels.empty() ? 0.0f : sum / static_cast<float>(DriveWheels.size());
        // With TCS 1 and a mean slip of 1.25 the target is 4 - 1 - 2.5 = 0.5. From 1, a 0.02 s
        // step covers 0.4 of the way and gives 0.8.
        TCSMultiplayer = carrules::TcsStep(TCSMultiplayer, carrules::TcsMultiplier(Steer.TCS, mean), dt);
    } else {
        TCSMultiplayer = 1;
    }

    // Applied after the traction control test, which therefore looks at the raw pedal.
    CurrentAcceleration *= EngineHealth();

    // The limiter pulls the rpm down instead of following the wheels: at 15 per second and a 0.02
    // s step, 6800 moves 0.3 of the way to 6400, giving 6680. Once the timer has run out, the rpm
    // snaps to the target and normal following resumes below in the same step.
    if (InCutOff) {
        if (CutOffTimer > 0) {
            CutOffTimer -= dt;
            EngineRPM += (Engine.TargetCutOffRPM - EngineRPM) * Clamp01(Engine.RPMEngineToRPMWheelsFast * dt);
        } else {
            InCutOff = false;
            EngineRPM = Engine.TargetCutOffRPM;
        }
    }

    float wheelRpm = 0;
    int count = 0;
    for (auto& w : DriveWheels) {
        if (w && w->Enabled()) {
            wheelRpm += w->RPM();
            ++count;
        }
    }
    // With no enabled drive wheel, idle rpm takes the place of the mean, which also avoids
    // dividing by zero.
    wheelRpm = count > 0 ? wheelRpm / static_cast<float>(count) : MinRPM();

    EngineLoad = 0;
    if (!InCutOff) {
        // In gear the target follows the wheels: 300 wheel rpm in first gear, 3.5 * 3.4 = 11.9,
        // asks for 3570. In neutral the throttle revs freely, except with the handbrake on, where
        // the zero ratio gives 0 and the clamp below lifts it to idle.
        float target = carrules::EngineTargetRpm(CurrentGear, Gearbox.HasRGear, wheelRpm, GearRatio(CurrentGear),
                                                 InHandBrake, EngineRPM, CurrentAcceleration);
        TargetRPM = Clamp(target, MinRPM(), MaxRPM());
        float rate = std::fabs(CurrentAcceleration) > 0.1f && TargetRPM > EngineRPM ? Engine.RPMEngineToRPMWheelsFast
                                                                                     : Engine.RPMEngineToRPMWheelsSlow;
        // Taken before the rpm moves, as the gap still to close: 150 rpm short at full throttle is
        // a load of 0.5.
        EngineLoad = Clamp(TargetRPM - EngineRPM, -300.0f, 300.0f) / 300.0f * CurrentAcceleration;
        EngineRPM += (TargetRPM - EngineRPM) * Clamp01(rate * dt);
    }
    // A physics blow-up that reached the wheels must not leave the engine at NaN for good.
    if (!std::isfinite(EngineRPM)) EngineRPM = MinRPM();

    // Also tested while the limiter is active, so an engine still above the trigger restarts the
    // timer.
    if (EngineRPM >= Engine.CutOffRPM) {
        PlayBackfireWithProbability();
        InCutOff = true;
        CutOffTimer = Engine.CutOffTime;
    }

    if (Engine.EnableTurbo) {
        float r = Engine.CutOffRPM > 0 ? Clamp01(EngineRPM / Engine.CutOffRPM) : 0.0f;
        // The turbo unloads during a shift or at light throttle. Otherwise its target and its
        // spool-up rate both grow with rpm.
        float target = InChangeGear() || CurrentAcceleration < 0.2f ? 0.0f : r;
        CurrentTurbo = carrules::TurboStep(CurrentTurbo, target, r, Engine, dt);
    }

    if (Engine.EnableBoost) {
        // Boost is spent in seconds of use, so a fill of 2 lasts 100 steps of 0.02 s; at zero,
        // InBoost drops on the following step.
        if (_driverBoost && BoostAmount > 0) {
            InBoost = !BlockControl;
            if (!BlockControl) BoostAmount = std::max(0.0f, BoostAmount - dt);
        } else {
            InBoost = false;
        }
    }
}

// Sends torque to the drive wheels for the current gear first, then lets an automatic gearbox pick
// the gear for the next step.
void CarController::TransmissionStep(float dt) {
    const bool noReverse = CurrentGear == -1 && !Gearbox.HasRGear;
    if (engine::math::Approximately(CurrentAcceleration, 0.0f) || noReverse) {
        for (auto& w : DriveWheels)
            if (w) w->SetMotorTorque(0, false);
    } else {
        float ratio = GearRatio(CurrentGear);
        // The reverse ratio is negative, which turns the torque backward. During a shift the
        // torque is zero.
        float torque = ChangeGearTimer > 0 ? 0.0f : CurrentAcceleration * CurrentMotorTorque() * MaxMotorTorque * ratio;
        // The wheel speed matching the engine, with a margin of 400 engine rpm. At 3570 rpm and
        // ratio 11.9 they are 300 and about 34, so a wheel at 400 rpm gets a factor near -0.2 and
        // is braked by the engine.
        float rpmLimit = ratio != 0 ? EngineRPM / ratio : 0.0f;
        float margin = ratio != 0 ? std::fabs(400.0f / ratio) : 0.0f;
        for (auto& w : DriveWheels)
            if (w) w->SetMotorTorque(torque * carrules::WheelOverrunFactor(w->RPM(), rpmLimit, margin), false);
    }

    ChangeGearTimer = std::max(0.0f, ChangeGearTimer - dt);
    if (ChangeGearTimer > 0 || !Gearbox.AutomaticGearBox) return;

    bool slipping = false, grounded = false;
    float sum = 0;
    for (auto& w : DriveWheels) {
        if (!w) continue;
        // Spinning or airborne wheels raise the rpm without road speed, so they must not trigger
        // an up-shift.
        slipping = slipping || w->ForwardSlipNormalized > 0.9f;
        grounded = grounded || w->IsGrounded();
        sum += w->RPM();
    }

    const int gear = CurrentGear;
    if (grounded && !slipping && EngineRPM > Engine.RPMToNextGear && gear >= 0 && gear < TopGear()) {
        NextGear();
    } else if (gear > 0) {
        if (gear > 1 || EngineRPM + 10 <= MinRPM()) {
            float ratio = GearRatio(gear);
            // Predicts the rpm after a down-shift. From third (1.5) to second (2.2), 4000 rpm
            // becomes about 5867; adding 500 stays below 6500, so it shifts. At 4200 it would not,
            // which keeps the gearbox from hunting between two gears.
            float lower = ratio != 0 ? EngineRPM / ratio * GearRatio(gear - 1) : 0.0f;
            if (lower + Engine.RPMToPrevGearDiff < Engine.RPMToNextGear) PrevGear();
        }
    } else if (gear == 0) {
        // In neutral the brake pedal selects reverse and wins over the throttle. The return below
        // is needed: the pedals swap only in the next step, so the throttle still reads zero and
        // the standstill check would put the car straight back in neutral.
        if (CurrentBrake > 0) SetGear(-1);
        else if (CurrentAcceleration > 0 && TopGear() > 0) SetGear(1);
        return;
    }

    // In reverse, wheels that no longer turn backward count as stopped too. Neutral is taken only
    // with the throttle released, so a car pulling away keeps its gear.
    bool stopped = VehicleDirection() == 0 || (CurrentGear == -1 && sum >= 0);
    if (CurrentGear != 0 && stopped && engine::math::Approximately(CurrentAcceleration, 0.0f)) SetGear(0);
}

// Picks one braking mode per step by priority: handbrake, launch, ABS, then plain pedal. With the
// handbrake on, no pedal brake is sent.
void CarController::BrakeStep() {
    ABSIsActive = false;
    if (InHandBrake) {
        for (auto& w : Wheels)
            if (w) w->SetHandBrake(true);
    } else if (CurrentAcceleration > 0 && CurrentBrake > 0 && CurrentSpeed < 5) {
        // Launch: the driven wheels spin up against the held ones.
        for (auto& w : Wheels)
            if (w) w->SetBrakeTorque(w->DriveWheel ? 0.0f : CurrentBrake);
    } else if (Steer.ABS > 0 && CurrentBrake > 0) {
        // Stronger ABS releases earlier: at 0.5 the threshold is 2.2, at 1 it is 1.6. Each wheel
        // is judged on its own slip.
        float release = carrules::AbsReleaseSlip(Steer.ABS);
        for (auto& w : Wheels) {
            if (!w) continue;
            if (w->ForwardSlipNormalized > release) {
                w->SetBrakeTorque(0);
                ABSIsActive = true;
            } else {
                w->SetBrakeTorque(CurrentBrake);
            }
        }
    } else {
        for (auto& w : Wheels)
            if (w) w->SetBrakeTorque(CurrentBrake);
    }
}

// Builds a target from the counter-steer and the driver's input, moves the current angle toward it
// at a curve-driven rate, then sends the result to the steering wheels.
void CarController::SteeringStep(float dt) {
    const float maxAngle = Steer.MaxSteerAngle;
    const float absVelocityAngle = std::fabs(VelocityAngle);
    const bool help = absVelocityAngle > 0.001f && absVelocityAngle < Steer.MaxVelocityAngleForHelp &&
                      CurrentSpeed > Steer.MinSpeedForHelp && CurrentGear > 0;
    engine::RigidBody* body = RB();

    float baseAngle = 0;
    if (help) {
        bool anyGrounded = false;
        for (size_t i = 0; i < SteeringWheels.size() && i < Wheels.size(); ++i)
            if (Wheels[i] && Wheels[i]->IsGrounded()) anyGrounded = true;
        if (anyGrounded) HelpAngularVelocity(dt);
        // A slide of 20 degrees at the default 0.8 gives 16 degrees of counter-steer before the
        // driver adds anything.
        baseAngle = Clamp(VelocityAngle * Steer.HelpDriftIntensity, -maxAngle, maxAngle);
    } else if (body && CurrentSpeed < Steer.MinSpeedForHelp && CurrentAcceleration > 0 && CurrentBrake > 0) {
        // With throttle and brake both held near standstill, steering input yaws the body
        // directly.
        engine::Vec3 w = body->AngularVelocity();
        w.y += Steer.HandBrakeAngularHelpCurve.Evaluate(std::fabs(w.y)) * HorizontalControl * 5 * dt;
        body->SetAngularVelocity(w);
    }

    const bool forward = VehicleDirection() == 1;
    // Carries the steering along as the slide angle changes: 9 degrees of change with a 25 degree
    // lock adds 2.5. It is added after the rate-limited move, so the rate does not hold it back.
    const float follow = forward ? (VelocityAngle - PrevVelocityAngle) * maxAngle / 90.0f : 0.0f;
    // With the default curve, 25 m/s gives 0.625, so full input asks for about 15.6 of 25 degrees.
    // The same factor also slows the steering rate below.
    const float limit = Steer.EnableSteerLimit && forward ? Steer.SteerLimitCurve.Evaluate(CurrentSpeed) : 1.0f;
    const float target = Clamp(baseAngle + limit * HorizontalControl * maxAngle, -maxAngle, maxAngle);

    // Judged from the last step's movement, so PrevSteerAngle has to be saved before the current
    // angle is overwritten.
    const bool towardVelocity = (CurrentSteerAngle < PrevSteerAngle && CurrentSteerAngle > VelocityAngle) ||
                                (CurrentSteerAngle > PrevSteerAngle && CurrentSteerAngle < VelocityAngle);
    const engine::AnimationCurve& curve =
        help && !towardVelocity ? Steer.SteerChangeSpeedFromVelocity : Steer.SteerChangeSpeedToVelocity;
    const float rate = curve.Evaluate(std::fabs(VelocityAngle - CurrentSteerAngle));

    PrevSteerAngle = CurrentSteerAngle;
    CurrentSteerAngle = engine::math::MoveTowards(CurrentSteerAngle, target, limit * rate * dt);
    CurrentSteerAngle = Clamp(follow + CurrentSteerAngle, -maxAngle, maxAngle);

    for (auto& w : SteeringWheels)
        if (w) w->SetSteerAngle(CurrentSteerAngle);
}

void CarController::HelpAngularVelocity(float dt) {
    engine::RigidBody* body = RB();
    if (!body) return;
    engine::Vec3 angular = body->AngularVelocity();
    const float y = angular.y;
    const float h = HorizontalControl;
    const float s = Steer.MaxSpeedForMaxAngularHelp > 0 ? Clamp01(CurrentSpeed / Steer.MaxSpeedForMaxAngularHelp) : 1.0f;

    float add = 0;
    // Help applies when the steering and the slide angle share a sign, or either is zero. It ramps
    // up to 60 degrees, so 30 gives half, and ends at 150 where the car is nearly backward.
    if (h * VelocityAngle >= 0 && std::fabs(VelocityAngle) < 150) {
        // The sign flip makes left and right slides read the curve alike.
        add = h * s * dt * Steer.DriftResistanceCurve.Evaluate(VelocityAngle < 0 ? y : -y) *
              Clamp01(std::fabs(VelocityAngle) / 60.0f);
    }
    if (InHandBrake) add += h * s * dt * Steer.HandBrakeAngularHelpCurve.Evaluate(-std::fabs(y));

    int grounded = 0;
    for (auto& w : Wheels)
        if (w && w->IsGrounded()) ++grounded;
    float share = Wheels.empty() ? 0.0f : static_cast<float>(grounded) / static_cast<float>(Wheels.size());
    // With a limit of 40 and a slide of 30 degrees, a yaw rate of opposite sign is drawn toward
    // half its value. With every wheel grounded, a 0.02 s step blends 0.2 of the way, so -1
    // becomes -0.9; fewer grounded wheels weaken the pull.
    float limited = carrules::DriftLimitYaw(y, VelocityAngle, Steer.DriftLimitAngle, share, dt);

    angular.y = add + limited;
    body->SetAngularVelocity(angular);
}

}  // namespace game
