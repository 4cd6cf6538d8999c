#pragma once
#include "engine/core/Math.h"

namespace game {

/// The player's driver and car health, for the game's run report.
struct DriverReportData {
    bool hasDriver = false;
    bool kicked = false;
    bool landed = false;
    engine::Vec3 position{0};  ///< the flying body (or the driver script's node before the flight), m
    float bodySpeed = 0;       ///< m/s of the flying body, 0 before the launch
    bool hasHealth = false;
    float health = 0;          ///< the player's car VehicleHealth value
};

/// Reads RagdollDriver::Instance() and the player car's VehicleHealth.
DriverReportData DriverReport();

}  // namespace game
