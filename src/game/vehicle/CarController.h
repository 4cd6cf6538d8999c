#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/vehicle/CarConfig.h"
#include "game/vehicle/VehicleController.h"

namespace game {

struct ICarControl;
class DamageableObject;
class Trailer;

/// The four-wheeled car: engine, gearbox, brakes with ABS and launch mode, traction control and
/// steering assists on top of the vehicle base. Reads its driver through ICarControl each step.
class CarController : public VehicleController {
public:
    CarController();
    ~CarController() override;

    // --- Designer fields ---
    uint32_t TrailerConnectorMask = 0;              ///< layers of trailer couplings
    engine::Ref<engine::SceneNode> TrailerConnectorPosition;
    float SteerWheelMaxAngle = 0;                   ///< degrees of the cockpit wheel at full lock
    engine::Ref<engine::SceneNode> SteerWheel;      ///< cockpit steering wheel
    bool StartEngineOnCreate = false;
    float StartEngineDellay = 0.5f;                 ///< s of cranking
    EngineConfig Engine;
    GearboxConfig Gearbox;
    SteerConfig Steer;
    engine::Ref<DamageableObject> EngineDamageableObject;  ///< the engine part; its health is the engine's

    // --- Driver ---
    ICarControl* CarControl() const;
    /// The driver (a component implementing ICarControl), or null.
    void SetCarControl(ICarControl* control);
    bool BlockControl = false;  ///< ignore the driver

    // --- Engine state ---
    bool EngineIsOn = false;
    float EngineRPM = 0;
    float TargetRPM = 0;
    float EngineLoad = 0;          ///< -1..1
    float MaxRPM() const { return Engine.MaxRPM; }
    float MinRPM() const { return Engine.MinRPM; }
    /// The engine part's HealthPercent, 1 without one.
    float EngineHealth() const;
    float CurrentAcceleration = 0; ///< 0..1 after the pedal swap and engine health
    float CurrentBrake = 0;        ///< 0..1 after the pedal swap
    float CurrentTurbo = 0;        ///< 0..1
    float BoostAmount = 0;         ///< s of boost left
    bool InBoost = false;
    float TCSMultiplayer = 1;      ///< traction control torque share 0..1
    bool ABSIsActive = false;
    bool InHandBrake = false;
    float HorizontalControl = 0;   ///< driver steering this step, -1..1
    float MaxMotorTorque = 0;      ///< N·m per drive wheel
    float CutOffTimer = 0;         ///< s left in the rev limiter
    bool InCutOff = false;
    /// Torque factor of this step (curve × turbo × boost × TCS × speed limit).
    float CurrentMotorTorque() const;

    // --- Gearbox state ---
    int CurrentGear = 0;           ///< -1 reverse, 0 neutral, 1..n
    int CurrentGearIndex() const { return CurrentGear + 1; }
    bool InChangeGear() const { return ChangeGearTimer > 0; }
    float ChangeGearTimer = 0;     ///< s
    std::vector<float> AllGearsRatio;  ///< [0] reverse, [1] neutral, [k + 1] gear k
    std::vector<engine::Ref<Wheel>> DriveWheels;
    std::vector<engine::Ref<Wheel>> SteeringWheels;
    float WheelMaxSteerAngle = 0;  ///< largest |SteerPercent|
    int TopGear() const { return static_cast<int>(Gearbox.GearsRatio.size()); }

    // --- Steering state ---
    float PrevSteerAngle = 0;      ///< degrees
    float CurrentSteerAngle = 0;   ///< degrees
    float SteerWheelStartXAngle = 0;

    // --- Trailer ---
    bool CanConnectTrailer = false;
    engine::Ref<Trailer> NearestTrailer;
    engine::Ref<Trailer> ConnectedTrailer;

    // --- Events ---
    engine::CallbackList<float> OnStartEngineAction;  ///< (cranking time, s)
    engine::CallbackList<> OnStopEngineAction;
    engine::CallbackList<> BackFireAction;
    engine::CallbackList<int> OnChangeGearAction;     ///< (new gear)
    engine::CallbackList<> OnConnectTrailer;

    /// Real-time seconds between two backfires.
    static constexpr float BackfireCooldown = 2;

    // --- Commands ---
    void StartEngine();
    void StopEngine();
    bool IsStartingEngine() const { return _startRoutine.Running(); }
    void NextGear();
    void PrevGear();
    virtual void TryConnectDisconnectTrailer();
    void ResetVehicle() override;
    void EnterInCar();
    void ExitFromCar();
    void PlayBackfireWithProbability() { PlayBackfireWithProbability(Engine.ProbabilityBackfire); }
    void PlayBackfireWithProbability(float probability);
    /// Takes changed engine values (torque, boost) into the running engine.
    void RebuildEngine() { BuildEngine(); }

    // --- Lifecycle ---
    void OnCreated() override;
    void OnEnabled() override;
    void OnPhysicsStep() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void BuildTransmission();
    void BuildEngine();
    void BuildSteering();
    void ReadDriver();
    void EngineStep(float dt);
    void TransmissionStep(float dt);
    void BrakeStep();
    void SteeringStep(float dt);
    void HelpAngularVelocity(float dt);
    void SetGear(int gear);
    float GearRatio(int gear) const;
    engine::TimedRoutine StartEngineRoutine();

    engine::Ref<engine::Component> _carControlComponent;
    ICarControl* _carControl = nullptr;
    engine::RoutineHandle _startRoutine;
    bool _hadBackfire = false;
    double _lastBackfireTime = 0;
    // Driver values of this step (zero while coasting).
    float _driverAcceleration = 0;
    float _driverBrake = 0;
    bool _driverBoost = false;
};

}  // namespace game
