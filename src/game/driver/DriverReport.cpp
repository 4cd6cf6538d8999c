#include "game/driver/DriverReport.h"

#include <cmath>

#include "game/hazards/VehicleHealth.h"
#include "game/driver/RagdollDriver.h"
#include "game/player/PlayerController.h"
#include "game/vehicle/CarController.h"

namespace game {

DriverReportData DriverReport() {
    DriverReportData d;
    if (auto* driver = RagdollDriver::Instance()) {
        d.hasDriver = true;
        d.kicked = driver->IsKicked();
        d.landed = driver->Collided();
        engine::SceneNode* at = driver->Hips() ? driver->Hips() : driver->Node();
        d.position = at->Position();
        d.bodySpeed = driver->Hips() ? std::sqrt(driver->BodySqrMagnitude()) : 0.0f;
    }
    auto* player = PlayerController::Instance();
    if (CarController* car = player ? player->Car.Get() : nullptr) {
        if (auto* health = car->Node()->GetComponent<VehicleHealth>()) {
            d.hasHealth = true;
            d.health = health->health();
        }
    }
    return d;
}

}  // namespace game
