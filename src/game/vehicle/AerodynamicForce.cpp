/*
 * Pushes the vehicle's body at this node's position on each physics step, along the node's own
 * axes, with a force that grows linearly with speed until MaxSpeed.
 */
#include "game/vehicle/AerodynamicForce.h"

#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneNode.h"
#include "game/vehicle/VehicleController.h"

namespace game {

void AerodynamicForce::OnCreated() {
    Vehicle.Reset(Node()->GetComponentInParent<VehicleController>());
    if (!Vehicle) {
        engine::Log::Error("VehicleController not found");
        engine::SceneNode::Destroy(this);
    }
}

void AerodynamicForce::OnPhysicsStep() {
    if (!Vehicle || !Vehicle->RB()) return;
    // At half of MaxSpeed the share is 0.5, so -1000 up becomes -500.
    float share = MaxSpeed > 0 ? engine::math::Clamp01(Vehicle->CurrentSpeed / MaxSpeed) : 1.0f;
    engine::Vec3 force = Node()->TransformDirection(engine::Vec3(0, MaxUpForce, MaxForvardForce)) * share;
    Vehicle->RB()->AddForceAtPosition(force, Node()->Position());
}

}  // namespace game
