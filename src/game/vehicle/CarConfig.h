#pragma once
#include <vector>

#include "engine/mesh/AnimationCurve.h"

namespace game {

/// Engine of a car (designer data). Curves and ratios default to a plain road car so a car
/// built without data still drives.
struct EngineConfig {
    float MaxMotorTorque = 150;              ///< N·m, shared equally by the drive wheels
    /// Torque factor by rpm / 1000 (the default is a plain road engine peaking at 3500 rpm).
    engine::AnimationCurve MotorTorqueFromRpmCurve{{{0, 0.5f}, {3.5f, 1}, {7, 0.85f}}};
    float MaxRPM = 7000;
    float MinRPM = 700;                      ///< idle
    float RPMEngineToRPMWheelsFast = 15;     ///< 1/s, rpm follow rate while revving up
    float RPMEngineToRPMWheelsSlow = 4;      ///< 1/s, otherwise
    float SpeedLimit = 0;                    ///< m/s, 0 = none
    float CutOffRPM = 6800;                  ///< rev limiter trigger
    float TargetCutOffRPM = 6400;            ///< where the limiter pulls the engine
    float CutOffTime = 0.1f;                 ///< s
    bool EnableTurbo = false;
    float TurboIncreaseSpeed = 3;            ///< 1/s
    float TurboDecreaseSpeed = 10;           ///< 1/s
    float TurboAdditionalTorque = 0.2f;      ///< torque share at full turbo
    bool EnableBoost = false;
    float BoostAmount = 2;                   ///< s of boost per fill
    float BoostAdditionalPower = 1;          ///< torque share while boosting
    float ProbabilityBackfire = 0.2f;        ///< 0..1 per limiter hit or up-shift
    float RPMToNextGear = 6500;
    float RPMToPrevGearDiff = 500;
};

/// Gearbox of a car (designer data).
struct GearboxConfig {
    float ChangeUpGearTime = 0.3f;    ///< s without torque after an up-shift
    float ChangeDownGearTime = 0.2f;  ///< s after a down-shift
    bool AutomaticGearBox = true;
    std::vector<float> GearsRatio{3.5f, 2.2f, 1.5f, 1.1f, 0.9f};  ///< forward ratios, first gear first
    float MainRatio = 3.4f;           ///< final drive
    bool HasRGear = true;
    float ReversGearRatio = 3.2f;
};

/// Steering and driving assists of a car (designer data).
struct SteerConfig {
    float MaxSteerAngle = 25;                     ///< degrees
    bool EnableSteerLimit = true;
    /// Steer fraction by speed (m/s).
    engine::AnimationCurve SteerLimitCurve = engine::AnimationCurve::Linear(0, 1, 50, 0.25f);
    /// °/s by |velocity angle - steer angle|.
    engine::AnimationCurve SteerChangeSpeedToVelocity = engine::AnimationCurve::Constant(0, 180, 150);
    /// °/s, while steering away from the slide.
    engine::AnimationCurve SteerChangeSpeedFromVelocity = engine::AnimationCurve::Constant(0, 180, 100);
    float MaxVelocityAngleForHelp = 120;          ///< degrees
    float MinSpeedForHelp = 1.5f;                 ///< m/s
    float HelpDriftIntensity = 0.8f;              ///< counter-steer share of the velocity angle
    engine::AnimationCurve HandBrakeAngularHelpCurve;  ///< yaw help by yaw rate (rad/s); none by default
    engine::AnimationCurve DriftResistanceCurve;       ///< yaw help by yaw rate (rad/s); none by default
    float MaxSpeedForMaxAngularHelp = 20;         ///< m/s
    float DriftLimitAngle = 0;                    ///< degrees, 0 = off
    float ABS = 0;                                ///< 0 off .. 1 strongest
    float TCS = 0;                                ///< 0 off .. 1 strongest
};

}  // namespace game
