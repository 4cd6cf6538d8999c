#pragma once
#include "engine/core/Math.h"
#include "engine/physics/Fwd.h"

namespace engine {

/// Where a wheel touches the ground this step.
struct WheelHit {
    Vec3 Point{0};            ///< contact point, world
    Vec3 Normal{0, 1, 0};     ///< ground normal
    Vec3 ForwardDir{0, 0, 1}; ///< rolling direction in the ground plane
    Vec3 SidewaysDir{1, 0, 0};///< right in the ground plane
    float ForwardSlip = 0;    ///< (ω·r − vx) / max(|vx|, vLow); −1 for a locked wheel sliding forward
    float SidewaysSlip = 0;   ///< atan2(vy, max(|vx|, vLow)), radians; positive while sliding right
    float Force = 0;          ///< suspension force (the tyre's load), N
    engine::Collider* Collider = nullptr;
};

}  // namespace engine
