#pragma once
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/WheelHit.h"
#include "game/parts/MoveableDO.h"
#include "game/vehicle/GroundConfig.h"

namespace engine {
class PhysicsWheel;
}

namespace game {

class VehicleController;

/// One wheel of a vehicle: wraps the physics wheel, smooths and normalises its slip, sets the
/// tyre grip of the surface under it, builds up braking, applies anti-roll, drives the visual
/// wheel, and can be damaged and torn off.
class Wheel : public MoveableDO {
public:
    Wheel();
    ~Wheel() override;

    // --- Designer fields ---
    float SteerPercent = 0;        ///< share of the car's steer angle, -1..1; 0 = does not steer
    bool DriveWheel = false;       ///< receives motor torque
    float MaxBrakeTorque = 0;      ///< N·m at full brake
    bool HandBrakeWheel = false;   ///< the hand brake acts on it
    engine::Ref<engine::SceneNode> WheelView;   ///< the visual wheel
    engine::Ref<engine::SceneNode> WheelHub;    ///< visual hub / brake assembly (steers, does not spin)
    engine::Ref<engine::SceneNode> WheelModel;  ///< the rim model (swapped by the garage)
    float MaxVisualDamageAngle = 5;   ///< degrees of wobble at full damage
    float AntiRollBar = 0;            ///< anti-roll stiffness factor, >= 0
    engine::Ref<Wheel> AntiRollWheel; ///< partner on the same axle
    float MaxSuspensionWheelAngle = 0;  ///< degrees of visual camber over the full travel
    bool DependentSuspension = false;   ///< camber follows the axle (rigid axle)
    static constexpr float TemperatureChangeSpeed = 0.1f;  ///< per second

    // --- State ---
    float CurrentForwardSlip = 0;    ///< smoothed |forward slip|
    float CurrentSidewaysSlip = 0;   ///< smoothed |sideways slip|, rad
    float ForwardSlipNormalized = 0; ///< 1 = at the grip peak
    float SidewaysSlipNormalized = 0;
    float SlipNormalized = 0;        ///< the larger of the two
    float SuspensionPos = 0;         ///< 0 fully extended .. 1 fully compressed
    float PrevSuspensionPos = 0;
    float SuspensionPosDiff = 0;     ///< this step's change
    float WheelTemperature = 0;      ///< 0..1
    engine::Vec3 HitPoint{0};        ///< world point of the last ground contact
    bool StopEmitFX = false;         ///< for the wheel effects
    engine::Vec3 LocalPositionOnCreate{0};
    float GroundStiffness = 0;       ///< WheelStiffness of CurrentGroundConfig
    float BrakeSpeed = 2;            ///< per second share of the brake gap closed
    float CurrentBrakeTorque = 0;    ///< target brake torque, N·m
    float CurrentRotateAngle = 0;    ///< visual spin, degrees (accumulated)

    // Physics pose this step.
    engine::Vec3 Position{0};
    engine::Quat Rotation{1, 0, 0, 0};
    engine::Vec3 LocalPosition{0};   ///< pose position in the wheel node's space

    float CurrentMaxSlip() const { return std::max(CurrentForwardSlip, CurrentSidewaysSlip); }
    bool HasForwardSlip() const;
    bool HasSideSlip() const;
    bool IsSteeringWheel() const { return !engine::math::Approximately(SteerPercent, 0.0f); }
    bool IsGrounded() const;
    float RPM() const;
    float Radius() const;
    const engine::WheelHit& GetHit() const { return _hit; }
    const GroundConfigPtr& CurrentGroundConfig() const { return _groundConfig; }
    /// A different config copies its WheelStiffness into GroundStiffness.
    void SetCurrentGroundConfig(GroundConfigPtr config);
    GroundConfigPtr DefaultGroundConfig() const;
    VehicleController* Vehicle() const { return _vehicle.Get(); }
    engine::PhysicsWheel* PhysicsWheel() const { return _wheel.Get(); }

    // --- Commands ---
    /// Drive torque (N·m) if this is a drive wheel or forced.
    void SetMotorTorque(float motorTorque, bool forceSetTroque = false);
    /// SteerPercent × steerAngle (degrees) on a steering wheel.
    void SetSteerAngle(float steerAngle);
    /// Brake amount 0..1 of MaxBrakeTorque.
    void SetBrakeTorque(float brakeTorque);
    /// Full brake on hand-brake wheels while held, else 0.
    void SetHandBrake(bool handBrake);

    // --- Lifecycle and damage ---
    void OnCreated() override;
    void SetDamage(float damage) override;
    void DoDeath() override;
    void RestoreObject() override;
    void OnStart() override;
    void OnPhysicsStep() override;
    void OnAfterFrame() override;

protected:
    void ReadPose();
    void OnResetAction();
    engine::Ref<VehicleController> _vehicle;
    engine::Ref<engine::PhysicsWheel> _wheel;

private:
    void ApplyVisuals();
    engine::Ref<engine::SceneNode> _initialParent;
    std::vector<std::pair<engine::Ref<engine::SceneNode>, engine::Quat>> _viewChilds;
    engine::Vec3 _viewLocalPosition{0};
    engine::Quat _viewLocalRotation{1, 0, 0, 0};
    engine::Ref<engine::SceneNode> _wheelHubParent;
    bool _hubParentChecked = false;
    engine::Vec3 _hubLocalPosition{0};
    engine::Vec3 _hubLocalEuler{0};
    engine::WheelHit _hit;
    bool _hasHit = false;
    GroundConfigPtr _groundConfig;
    engine::ScopedConnection _resetConnection;
};

}  // namespace game
