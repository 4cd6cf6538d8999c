/*
 * Drives the cockpit needles from the car found above this node. OnStart looks the car up once and
 * removes the whole node when there is none. OnFrame then maps speed and rpm to needle angles, and
 * OnDisabled puts both needles back at their zero marks.
 */
#include "game/vehicle/DashboardInsideCar.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneNode.h"
#include "game/vehicle/CarController.h"

namespace game {

namespace {
engine::Quat NeedleRotation(float degrees) { return engine::math::AngleAxis(degrees, engine::math::Forward); }
}  // namespace

void DashboardInsideCar::OnStart() {
    Car.Reset(Node()->GetComponentInParent<CarController>());
    if (!Car) {
        engine::Log::Error("Car in parent not found");
        engine::SceneNode::Destroy(Node());
    }
}

void DashboardInsideCar::OnFrame() {
    if (IsDead() || !Car) return;
    if (SpeedArrow) {
        // The dial is printed in the player's unit, so it reads the displayed speed, not m/s.
        float t = MaxSpeed > 0 ? engine::math::Clamp01(Car->SpeedInHour() / MaxSpeed) : 0.0f;
        // Linear between the two end marks: with the default angles and MaxSpeed, 140 gives t =
        // 0.5 and 30 + 210 * 0.5 = 135 degrees.
        SpeedArrow->SetLocalRotation(NeedleRotation(MinSpeedAngle + (MaxSpeedAngle - MinSpeedAngle) * t));
    }
    if (RPMArrow) {
        float maxRpm = Car->Engine.MaxRPM;
        float t = maxRpm > 0 ? engine::math::Clamp01(Car->EngineRPM / maxRpm) : 0.0f;
        RPMArrow->SetLocalRotation(NeedleRotation(MinRPMAngle + (MaxRPMAngle - MinRPMAngle) * t));
    }
}

void DashboardInsideCar::OnDisabled() {
    if (SpeedArrow) SpeedArrow->SetLocalRotation(NeedleRotation(MinSpeedAngle));
    if (RPMArrow) RPMArrow->SetLocalRotation(NeedleRotation(MinRPMAngle));
}

}  // namespace game
