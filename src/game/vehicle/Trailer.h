#pragma once
#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Joint.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class HingeJoint;
}

namespace game {

class CarController;

/// How the coupling joint is made (designer data of the trailer).
struct TrailerJointConfig {
    engine::Vec3 Anchor{0};         ///< trailer-local coupling point, m
    engine::Vec3 Axis{0, 1, 0};     ///< trailer-local hinge axis
    bool UseLimits = true;
    engine::JointLimits Limits{-80, 80, 0};  ///< degrees
    float BreakForce = engine::Infinity;    ///< N
};

/// A towable body. The car finds it through its trigger volumes and couples it with a joint.
class Trailer : public engine::SceneScript {
public:
    TrailerJointConfig JointConfig;
    engine::Ref<engine::SceneNode> SupportLeg;     ///< stand that folds up when coupled
    engine::Vec3 LegConnectedPosition{0};          ///< local position of the leg when coupled, m
    engine::Vec3 LegDisconnectedPosition{0};       ///< local position of the leg when free, m
    engine::Ref<CarController> Car;                ///< the car it hangs on, if any

    /// Raised with the new car (null when released), after the joint is made; lighting links here.
    engine::CallbackList<CarController*> OnConnectVehicleAction;

    /// Couples to car, or releases with null.
    virtual void ConnectVehicle(CarController* car);
    engine::HingeJoint* Joint() const { return _joint.Get(); }

private:
    engine::Ref<engine::HingeJoint> _joint;
};

}  // namespace game
