#include "game/driver/DriverReport.h"

#include <cmath>

#include "engine/physics/Physics.h"
#include "game/hazards/VehicleHealth.h"
#include "game/frame/Layer.h"
#include "game/driver/RagdollDriver.h"
#include "game/player/PlayerController.h"
#include "game/vehicle/CarController.h"

namespace game {

namespace {
constexpr float RestSpeed = 0.5f;        // m/s: a body this slow has come to rest wherever it lies
constexpr float GroundClearance = 1.0f;  // m below the hips that still counts as lying on something
constexpr int AIDetectionLayer = 10;     // the AI sensors' boxes stand above the cars

// Touching down once is not landing: a driver who slid off the edge is in the air again.
bool OnGround(const engine::Vec3& hips) {
    const uint32_t mask = engine::AllLayers & ~(1u << Layers::PlayerRagdoll.value) & ~(1u << AIDetectionLayer);
    engine::RaycastHit hit;
    return engine::Physics::Raycast(hips, engine::Vec3(0, -1, 0), GroundClearance, mask,
                                    engine::QueryTriggers::Ignore, hit);
}
}  // namespace

DriverReportData DriverReport() {
    DriverReportData d;
    if (auto* driver = RagdollDriver::Instance()) {
        d.hasDriver = true;
        d.kicked = driver->IsKicked();
        engine::SceneNode* at = driver->Hips() ? driver->Hips() : driver->Node();
        d.position = at->Position();
        d.bodySpeed = driver->Hips() ? std::sqrt(driver->BodySqrMagnitude()) : 0.0f;
        d.landed = driver->Collided() && (d.bodySpeed < RestSpeed || OnGround(d.position));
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
