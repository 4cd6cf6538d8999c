#pragma once
#include "game/vehicle/Wheel.h"

namespace game {

/// A two-wheeler's wheel: the view only spins (no camber, no steer), and dents move it too.
class BikeWheel : public Wheel {
public:
    void OnAfterFrame() override;
    void MoveObject(const engine::Vec3& damageVelocity) override;
};

}  // namespace game
