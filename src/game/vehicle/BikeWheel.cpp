/*
 * Spins a two-wheeler's wheel view from the physics wheel's rpm after each frame, skipping
 * vehicles that aren't visible, and shifts the view along with damage.
 */
#include "game/vehicle/BikeWheel.h"

#include "engine/core/Time.h"
#include "engine/physics/PhysicsWheel.h"
#include "engine/scene/SceneNode.h"
#include "game/vehicle/VehicleController.h"

namespace game {

void BikeWheel::OnAfterFrame() {
    if (!_vehicle || !_vehicle->VehicleIsVisible() || !_wheel) return;
    ReadPose();
    CurrentRotateAngle += _wheel->Rpm() * engine::Time::DeltaTime() * 6.28f;
    if (WheelView) WheelView->SetLocalRotation(engine::math::AngleAxis(CurrentRotateAngle, engine::math::Right));
}

void BikeWheel::MoveObject(const engine::Vec3& damageVelocity) {
    // The base handles the dent first; the view then takes the same offset.
    Wheel::MoveObject(damageVelocity);
    if (WheelView) WheelView->SetLocalPosition(WheelView->LocalPosition() + damageVelocity);
}

}  // namespace game
