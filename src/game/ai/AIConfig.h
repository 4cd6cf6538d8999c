#pragma once
#include <cstdint>

namespace game {

/// Tuning shared by every AI driver. Speeds are in the car's CurrentSpeed units (m/s).
struct BaseAIConfig {
    float MaxSpeed = 80;                     ///< highest target speed
    float MinSpeed = 6;                      ///< lowest target speed
    float SetSteerAngleMultiplayer = 2;      ///< steering gain
    float OffsetToTargetPoint = 5;           ///< m of look-ahead for the steering target
    float SpeedFactorToTargetPoint = 0.5f;   ///< extra look-ahead, m per m/s
    float OffsetTurnPrediction = 11;         ///< m of look-ahead for the bend prediction
    float SpeedFactorToTurnPrediction = 0.6f;
    float LookAngleSppedFactor = 30;         ///< bend angle (degrees) at which the target falls to MinSpeed
    float ReverseWaitTime = 2;               ///< s stuck before backing up
    float ReverseTime = 2;                   ///< s of backing up
    float BetweenReverseTimeForReset = 6;    ///< stuck again within this many s after backing up: reset
};

/// The race driver's sensors and manners.
struct RaceAIConfig {
    float Aggressiveness = 0.5f;             ///< 0 matches the car ahead's speed, 1 ignores it
    float ObstacleHitDistance = 15;          ///< m of sensor range
    float HitPointHeight = 0.5f;             ///< m above the car's origin
    float ChangeHorizontalOffsetSpeed = 3;   ///< m/s of sideways offset change at full rate
    float OffsetForMainHitPoints = 0.7f;     ///< m outside the car's sides, front sensors
    float OffsetForMainHitDirections = 0.8f; ///< inward slant of the front corner sensors
    float OffsetForAdditionalHitPoints = 1.2f;  ///< m outside the car's sides, side sensors
    float MainHitDellayTime = 0.4f;          ///< s between front sweeps
    float AdditionalHitDellayTime = 0.6f;    ///< s between side sweeps
};

/// The drift driver's single forward sensor.
struct DriftAIConfig {
    float ObstacleHitDistance = 15;
    float HitPointHeight = 0.5f;
    float HitDellayTime = 0.5f;
};

/// What the pursuit driver can see of its target.
struct PursuitAIConfig {
    uint32_t ObstacleHitMask = 179457;       ///< layers that block or show the target
    float HitPointHeight = 0.5f;
    float VisibilityArea = 150;              ///< m: seen through a clear line this far
    float VisibilityAreaIgnoreObstacle = 30; ///< m: noticed this close whatever is between
    float HitDellayTime = 5;                 ///< s between line-of-sight checks
};

/// A configuration asset (assets/ai/<Name>.json). The file's "type" picks the driver kind it also
/// tunes: "BaseAIConfigAsset" (default), "RaceAIConfigAsset", "DriftAIConfigAsset", "PursuitAIConfigAsset".
class BaseAIConfigAsset {
public:
    virtual ~BaseAIConfigAsset() = default;
    ::game::BaseAIConfig AIConfig;
};

class RaceAIConfigAsset : public BaseAIConfigAsset {
public:
    ::game::RaceAIConfig RaceAIConfig;
};

class DriftAIConfigAsset : public BaseAIConfigAsset {
public:
    ::game::DriftAIConfig DriftAIConfig;
};

class PursuitAIConfigAsset : public BaseAIConfigAsset {
public:
    ::game::PursuitAIConfig PursuitAIConfig;
};

}  // namespace game
