/*
 * Couples the trailer to a car with a hinge joint, or frees it when given null. A call drops the
 * old joint, builds the new one if the car has a body, moves the support leg and then tells the
 * listeners.
 */
#include "game/vehicle/Trailer.h"

#include "engine/physics/HingeJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneNode.h"
#include "game/vehicle/CarController.h"

namespace game {

void Trailer::ConnectVehicle(CarController* car) {
    // The old joint goes first, otherwise a change of car would leave the trailer hinged to both.
    if (_joint) {
        engine::SceneNode::Destroy(_joint.Get());
        _joint.Reset();
    }
    Car.Reset(car);
    if (car && car->RB()) {
        auto* joint = Node()->AddComponent<engine::HingeJoint>();
        joint->ConnectedBody.Reset(car->RB());
        joint->Anchor = JointConfig.Anchor;
        joint->Axis = JointConfig.Axis;
        joint->UseLimits = JointConfig.UseLimits;
        joint->Limits = JointConfig.Limits;
        joint->BreakForce = JointConfig.BreakForce;
        _joint.Reset(joint);
    }
    if (SupportLeg) SupportLeg->SetLocalPosition(car ? LegConnectedPosition : LegDisconnectedPosition);
    OnConnectVehicleAction.SafeInvoke(car);
}

}  // namespace game
