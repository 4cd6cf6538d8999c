/*
 * Tells the type registry which members and methods of the hazard scripts can be reached by name.
 * Each string is the name the registry knows, and the member pointer beside it ties that name to
 * the code. A C++ member can therefore be renamed by changing its pointer alone, while changing
 * the string changes the registered name. Run-time state is left out.
 */
#include "game/hazards/HazardTypes.h"

#include "engine/data/EventBinding.h"
#include "engine/data/TypeRegistry.h"
#include "engine/mesh/CurveCodecs.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/audio/AudioClip.h"
#include "game/hazards/CarShredderTrigger.h"
#include "game/hazards/OutOfBounds.h"
#include "game/hazards/RespawnButton.h"
#include "game/hazards/RespawnManager.h"
#include "game/hazards/VehicleHealth.h"
#include "game/hazards/WaterSystem.h"

namespace game {

void RegisterHazardTypes() {
    using engine::TypeBuilder;
    WP_REGISTER_RECORD(HealthLimits, "HealthLimits", [](TypeBuilder<HealthLimits>& t) {
        t.Field("min", &HealthLimits::min);
        t.Field("max", &HealthLimits::max);
    });
    WP_REGISTER_RECORD(EngineFXSettings, "EngineFXSettings", [](TypeBuilder<EngineFXSettings>& t) {
        t.Field("HealthModifier", &EngineFXSettings::HealthModifier);
    });
    WP_REGISTER_RECORD(HealthDisplaySettings, "HealthDisplaySettings", [](TypeBuilder<HealthDisplaySettings>& t) {
        t.Field("Enabled", &HealthDisplaySettings::Enabled);
        t.Field("CanvasTemplate", &HealthDisplaySettings::CanvasTemplate);
        t.Field("Offset", &HealthDisplaySettings::Offset);
        t.Field("GradientColor", &HealthDisplaySettings::GradientColor);
    });
    // AddHealth takes a signed amount: OutOfBounds passes a negative one to wreck the car.
    // RestoreHealth is what a respawn calls after the repair.
    WP_REGISTER_COMPONENT(VehicleHealth, "VehicleHealth", [](TypeBuilder<VehicleHealth>& t) {
        t.Field("HealthLimit", &VehicleHealth::HealthLimit);
        t.Field("EngineFX", &VehicleHealth::EngineFX);
        t.Field("HealthDisplay", &VehicleHealth::HealthDisplay);
        t.Field("OnImpactEvent", &VehicleHealth::OnImpactEvent);
        t.Operation("AddHealth", &VehicleHealth::AddHealth);
        t.Operation("RestoreHealth", &VehicleHealth::RestoreHealth);
    });
    // Empty entries in RespawnPoints are skipped, and with no usable point the car comes back
    // where it stands. RespawnCooldown is in seconds of real time, counted from the moment the car
    // is put back.
    WP_REGISTER_COMPONENT(RespawnManager, "RespawnManager", [](TypeBuilder<RespawnManager>& t) {
        t.Field("RespawnPoints", &RespawnManager::RespawnPoints);
        t.Field("RespawnCooldown", &RespawnManager::RespawnCooldown);
        t.Field("OnRestart", &RespawnManager::OnRestart);
        t.Operation("RespawnCar", &RespawnManager::RespawnCar);
    });
    // Respawn takes no argument and asks for the cool-down check itself, unlike RespawnCar, whose
    // caller must choose.
    WP_REGISTER_COMPONENT(RespawnButton, "RespawnButton", [](TypeBuilder<RespawnButton>& t) {
        t.Operation("Respawn", &RespawnButton::Respawn);
    });
    WP_REGISTER_COMPONENT(WaterSystem, "WaterSystem", [](TypeBuilder<WaterSystem>& t) {
        t.Field("WaterMaterial", &WaterSystem::WaterMaterial);
        t.Field("Speed", &WaterSystem::Speed);
        t.Field("WaterCollider", &WaterSystem::WaterCollider);
        t.Field("WaterRipplesFXTemplate", &WaterSystem::WaterRipplesFXTemplate);
        t.Field("WaterSplashClip", &WaterSystem::WaterSplashClip);
        t.Field("CarDrag", &WaterSystem::CarDrag);
        t.Field("CarAngularDrag", &WaterSystem::CarAngularDrag);
    });
    // Health may stay empty, since it is looked up on the car when needed. RespawnDelay is not
    // registered, so its 1.5 s default holds unless code sets it.
    WP_REGISTER_COMPONENT(OutOfBounds, "OutOfBounds", [](TypeBuilder<OutOfBounds>& t) {
        t.Field("Triggers", &OutOfBounds::Triggers);
        t.Field("Health", &OutOfBounds::Health);
    });
    // Nothing to register: the cool-down is a compile-time constant and the last entry time is
    // private run-time state.
    WP_REGISTER_COMPONENT(CarShredderTrigger, "CarShredderTrigger", [](TypeBuilder<CarShredderTrigger>&) {});
}

}  // namespace game
