/*
 * Turns sideways wheel slip of the car the camera follows into a running drift score, shown in the
 * shared stunt popup. Step, run on physics steps, decides whether the car is drifting and adds
 * score; OnFrame reads that flag to grow the drift time, count down the chain and draw. Both do no
 * scoring until Bind has found a body, and OnFrame calls Bind again when the camera moves to
 * another vehicle.
 */
#include "game/modes/CarDrift.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneNode.h"
#include "game/cameras/CameraController.h"
#include "game/frame/Extensions.h"
#include "game/modes/DamageEarn.h"
#include "game/modes/FlyEarn.h"
#include "game/modes/StuntPopup.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/Wheel.h"

namespace game {

void CarDrift::OnStart() {
    if (DriftGroup) Extensions::SmoothDisappear(DriftGroup.Get(), 5);
    Extensions::Timer(this, [this] { Bind(); }, 0.1f);
}

void CarDrift::Bind() {
    // Set even when no car is found, so OnFrame keeps looking; before this first call it leaves
    // binding alone.
    _bindDue = true;
    CameraController* cc = CameraController::Instance();
    CarController* car = cc ? dynamic_cast<CarController*>(cc->Vehicle.Get()) : nullptr;
    _car.Reset(car);
    _body.Reset(car ? car->RB() : nullptr);
    _wheels.clear();
    if (car) car->Node()->Visit([this](engine::SceneNode& n) {
        if (auto* w = n.GetComponent<Wheel>()) _wheels.emplace_back(w);
    });
}

void CarDrift::OnPhysicsStep() { Step(); }

void CarDrift::Step() {
    _isDrifting = false;
    if (!_body) return;
    const float speed = glm::length(_body->Velocity());
    for (auto& w : _wheels) {
        if (!w) continue;
        const float slip = w->IsGrounded() ? w->GetHit().SidewaysSlip : 0.0f;
        if (std::fabs(slip) > SlipThreshold && speed > MinSpeed) {
            _isDrifting = true;
            _lastTimeDrift = engine::Time::RealtimeSinceStartup();
            _score += ScorePerSecond * (_driftTime > DoubleAfter ? 2.0f : 1.0f);
            // One sliding wheel is enough: leaving the loop here keeps a step from scoring once
            // per wheel. With the defaults a step adds 1, or 2 once _driftTime has passed 3.
            break;
        }
    }
}

void CarDrift::OnFrame() {
    if (_bindDue) {
        CameraController* cc = CameraController::Instance();
        if (cc && cc->Vehicle.Get() != static_cast<VehicleController*>(_car.Get())) Bind();
    }
    if (!_body) return;
    const double now = engine::Time::RealtimeSinceStartup();
    DamageEarn* damage = DamageEarn::Instance();
    FlyEarn* fly = FlyEarn::Instance();
    const bool otherWindowOpen = (damage && damage->LastTimeDamage() > now) || (fly && fly->LastTimeFly() > now);
    if (!_isDrifting) {
        _timer -= engine::Time::UnscaledDeltaTime();
        if (now > _lastTimeDrift + ChainTime) {
            // The chain is over: the bar is left to whoever shows next.
            _driftTime = 0;
            _score = 0;
            return;
        }
        if (otherWindowOpen) return;
        StuntPopup::Progress(std::max(_timer / ChainTime, 0.0f));
        return;
    }
    _timer = ChainTime;
    _driftTime += engine::Time::DeltaTime();
    // Drift time is counted before this test, so a drift still moves towards its doubling while a
    // crash or flight holds the popup.
    if (otherWindowOpen) return;
    std::string value = engine::Format("{0}", static_cast<int>(_score));
    if (_driftTime > DoubleAfter) value += X2Mark;
    if (StuntPopup::Show(StuntTerm("drift"), value, 2, 3, false)) {
        _lastShown = value;
        StuntPopup::Progress(1);
    }
}

}  // namespace game
