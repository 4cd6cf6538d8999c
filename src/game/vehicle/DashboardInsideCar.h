#pragma once
#include "engine/core/Object.h"
#include "game/parts/DamageableObject.h"

namespace game {

class CarController;

/// Cockpit gauges: speed and rpm needles; a broken dashboard freezes them.
class DashboardInsideCar : public DamageableObject {
public:
    engine::Ref<engine::SceneNode> SpeedArrow;  ///< speed needle
    engine::Ref<engine::SceneNode> RPMArrow;    ///< rpm needle
    float MaxSpeed = 280;       ///< dial end, in the display unit (km/h or mph)
    float MinSpeedAngle = 30;   ///< degrees at 0
    float MaxSpeedAngle = 240;  ///< degrees at MaxSpeed
    float MinRPMAngle = 30;     ///< degrees at 0 rpm
    float MaxRPMAngle = 240;    ///< degrees at the engine's MaxRPM
    engine::Ref<CarController> Car;

    void OnStart() override;
    void OnFrame() override;
    void OnDisabled() override;
};

}  // namespace game
