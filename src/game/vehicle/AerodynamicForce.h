#pragma once
#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"

namespace game {

class VehicleController;

/// Speed-dependent down- or push-force at this node, applied to the vehicle's body.
class AerodynamicForce : public engine::SceneScript {
public:
    float MaxForvardForce = 0;  ///< N along the node's forward at MaxSpeed
    float MaxUpForce = -1000;   ///< N along the node's up at MaxSpeed (negative presses down)
    float MaxSpeed = 100;       ///< m/s where the force is full
    engine::Ref<VehicleController> Vehicle;

    void OnCreated() override;
    void OnPhysicsStep() override;
};

}  // namespace game
