/*
 * Holds the car state that changes on events rather than by formula: the driver link, the gear
 * table and wheel lists, engine start and stop, gear changes and the trailer coupling. Creation
 * finds a driver on the same node if none was set, then derives the lists and torque share from
 * the designer data, and enabling derives them again. The physics step consumes these results and
 * calls back into StartEngine, NextGear, PrevGear and SetGear.
 */
#include "game/vehicle/CarController.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneNode.h"
#include "game/parts/DamageableObject.h"
#include "game/player/PlayerController.h"
#include "game/vehicle/CarRules.h"
#include "game/vehicle/ICarControl.h"
#include "game/vehicle/Trailer.h"
#include "game/vehicle/Wheel.h"

namespace game {

CarController::CarController() = default;
CarController::~CarController() = default;

// The raw interface pointer is handed out only while the component reference still holds, so
// callers should fetch it again rather than keep it.
ICarControl* CarController::CarControl() const { return _carControlComponent ? _carControl : nullptr; }

void CarController::SetCarControl(ICarControl* control) {
    // The cast finds the component behind the interface, which is what the reference can track. A
    // control that isn't a component leaves the car without a driver.
    auto* component = dynamic_cast<engine::Component*>(control);
    _carControlComponent.Reset(component);
    _carControl = component ? control : nullptr;
}

float CarController::EngineHealth() const {
    return EngineDamageableObject ? EngineDamageableObject->HealthPercent : 1.0f;
}

void CarController::OnCreated() {
    VehicleController::OnCreated();
    if (!CarControl()) {
        for (auto& c : Node()->Components()) {
            if (!c->IsAlive()) continue;
            if (auto* control = dynamic_cast<ICarControl*>(c.get())) {
                SetCarControl(control);
                break;
            }
        }
    }
    // Transmission comes before engine, because BuildEngine divides the torque by the number of
    // DriveWheels collected here.
    BuildTransmission();
    BuildEngine();
    BuildSteering();
    if (StartEngineOnCreate) {
        EngineIsOn = true;
        EngineRPM = MinRPM();
    }
    if (SteerWheel) SteerWheelStartXAngle = SteerWheel->LocalEulerAngles().x;
}

void CarController::OnEnabled() {
    if (!IsCreated()) return;
    BuildTransmission();
    BuildEngine();
    BuildSteering();
}

void CarController::BuildTransmission() {
    AllGearsRatio = carrules::BuildGearRatios(Gearbox);
    DriveWheels.clear();
    for (auto& w : Wheels)
        if (w && w->DriveWheel) DriveWheels.push_back(w);
}

void CarController::BuildEngine() {
    // Every car has a drive wheel; without one there is simply no torque to share.
    MaxMotorTorque = DriveWheels.empty() ? 0.0f : Engine.MaxMotorTorque / static_cast<float>(DriveWheels.size());
    // Each rebuild refills the boost, including the one on enabling and the one through
    // RebuildEngine.
    BoostAmount = Engine.BoostAmount;
}

void CarController::BuildSteering() {
    SteeringWheels.clear();
    WheelMaxSteerAngle = 0;
    for (auto& w : Wheels) {
        if (!w || !w->IsSteeringWheel()) continue;
        SteeringWheels.push_back(w);
        WheelMaxSteerAngle = std::max(WheelMaxSteerAngle, std::fabs(w->SteerPercent));
    }
}

float CarController::GearRatio(int gear) const {
    // Reverse (-1) maps to index 0 and neutral to 1. A gear below -1 would wrap to a huge index,
    // but the range test turns it into ratio 0.
    size_t i = static_cast<size_t>(gear + 1);
    return gear >= -1 && i < AllGearsRatio.size() ? AllGearsRatio[i] : 0.0f;
}

// Changes gear without starting ChangeGearTimer, so direct calls cause no torque gap. Listeners
// hear only real changes.
void CarController::SetGear(int gear) {
    gear = std::clamp(gear, -1, TopGear());
    if (gear == CurrentGear) return;
    CurrentGear = gear;
    OnChangeGearAction.SafeInvoke(gear);
}

void CarController::NextGear() {
    if (InChangeGear() || CurrentGear >= TopGear()) return;
    SetGear(CurrentGear + 1);
    // Set after SetGear, so gear listeners run before InChangeGear turns true.
    ChangeGearTimer = Gearbox.ChangeUpGearTime;
    PlayBackfireWithProbability();
}

void CarController::PrevGear() {
    if (InChangeGear() || CurrentGear <= -1) return;
    SetGear(CurrentGear - 1);
    ChangeGearTimer = Gearbox.ChangeDownGearTime;
}

void CarController::PlayBackfireWithProbability(float probability) {
    double now = engine::Time::RealtimeSinceStartup();
    // The flag lets the first backfire through even when the clock itself still reads less than
    // the cooldown.
    if (_hadBackfire && now - _lastBackfireTime < BackfireCooldown) return;
    if (probability < engine::Random::Global().Value()) return;
    BackFireAction.SafeInvoke();
    _hadBackfire = true;
    _lastBackfireTime = now;
}

void CarController::StartEngine() {
    if (_startRoutine.Running()) return;
    _startRoutine = StartRoutine(StartEngineRoutine());
}

// Cranks for StartEngineDellay seconds while the rpm rises with the square of the elapsed share:
// halfway at 700 idle rpm it is 0.25 * 700 = 175. A delay of zero skips the loop.
engine::TimedRoutine CarController::StartEngineRoutine() {
    OnStartEngineAction.SafeInvoke(StartEngineDellay);
    float timer = 0;
    EngineRPM = 0;
    while (timer < StartEngineDellay) {
        co_await engine::NextFrame();
        timer += engine::Time::DeltaTime();
        float t = StartEngineDellay > 0 ? engine::math::Clamp01(timer / StartEngineDellay) : 0.0f;
        EngineRPM = MinRPM() * std::min(1.0f, t * t);
    }
    EngineRPM = MinRPM();
    // A damaged engine may fail to catch; the next press of the throttle tries again.
    EngineIsOn = !EngineDamageableObject || EngineDamageableObject->HealthPercent >= engine::Random::Global().Value();
}

void CarController::StopEngine() {
    // The cranking routine has to end first, or it would switch the engine back on when it
    // finishes.
    if (_startRoutine.Running()) StopRoutine(_startRoutine);
    EngineIsOn = false;
    EngineRPM = 0;
    OnStopEngineAction.SafeInvoke();
}

void CarController::ResetVehicle() {
    VehicleController::ResetVehicle();
    EngineRPM = MinRPM();
    SetGear(0);
}

void CarController::EnterInCar() {
    if (auto* pc = PlayerController::GetOrCreatePlayerController()) pc->EnterInCar(this);
}

void CarController::ExitFromCar() {
    if (auto* pc = PlayerController::Instance()) pc->ExitFromCar();
}

void CarController::OnTriggerEnter(engine::Collider& other) {
    if (!engine::math::LayerInMask(TrailerConnectorMask, other.Node()->Layer)) return;
    engine::RigidBody* body = other.AttachedBody();
    if (!body) return;
    CanConnectTrailer = true;
    NearestTrailer.Reset(body->Node()->GetComponent<Trailer>());
}

void CarController::OnTriggerExit(engine::Collider& other) {
    // While a trailer is coupled, leaving the trigger changes nothing, so the nearest trailer
    // stays known after uncoupling.
    if (ConnectedTrailer || !engine::math::LayerInMask(TrailerConnectorMask, other.Node()->Layer)) return;
    NearestTrailer.Reset();
    CanConnectTrailer = false;
}

void CarController::TryConnectDisconnectTrailer() {
    if (!ConnectedTrailer && !NearestTrailer) return;
    if (ConnectedTrailer) {
        ConnectedTrailer->ConnectVehicle(nullptr);
        ConnectedTrailer.Reset();
    } else {
        ConnectedTrailer = NearestTrailer;
        ConnectedTrailer->ConnectVehicle(this);
    }
    // Fires for coupling and uncoupling alike; listeners tell them apart by ConnectedTrailer.
    OnConnectTrailer.SafeInvoke();
}

}  // namespace game
