#pragma once

namespace game {

/// What a driver (the player's input or an AI) wants from the car; read every physics step.
struct ICarControl {
    virtual ~ICarControl() = default;
    float Acceleration = 0;   ///< throttle pedal 0..1
    float BrakeReverse = 0;   ///< brake pedal 0..1 (reverse with the automatic gearbox)
    float Horizontal = 0;     ///< steering -1 (left)..1 (right)
    float Pitch = 0;          ///< air control -1..1
    bool HandBrake = false;
    bool Boost = false;
};

}  // namespace game
