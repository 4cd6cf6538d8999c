#include "game/hazards/VehicleHealth.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Instantiate.h"
#include "engine/ui/Image.h"
#include "game/cameras/CameraController.h"
#include "game/damage/VehicleDamageController.h"
#include "game/vehicle/CarController.h"

namespace game {

void VehicleHealth::SetHealth(float value) { _health = std::clamp(value, HealthLimit.min, HealthLimit.max); }

void VehicleHealth::OnStart() {
    _controller.Reset(Node()->GetComponent<CarController>());
    _cameraController.Reset(CameraController::Instance());
    if (!_controller) {
        engine::Log::Warning("Car Controller not found!");
        SetEnabled(false);
        return;
    }
    if (HealthDisplay.Enabled && HealthDisplay.CanvasTemplate) {
        engine::SceneNode* bar = engine::Instantiate(*HealthDisplay.CanvasTemplate, Node(),
                                                     Node()->Position() + HealthDisplay.Offset, engine::Quat(1, 0, 0, 0));
        if (bar) _globalHealthImage.Reset(bar->GetComponentInChildren<engine::Image>(true));
        // No refresh here: at health 0 it would paint a new car in the lowest band's colour, and
        // the full health set below matches no band, so the bar would stay that way.
    }
    if (auto* damage = Node()->GetComponent<VehicleDamageController>()) {
        _collisionConnection = damage->CollisionEvent.AddListener([this](const engine::Collision& c) { OnImpact(c); });
    }
    AddHealth(HealthLimit.max);
}

void VehicleHealth::OnImpact(const engine::Collision& collision) {
    const double now = engine::Time::RealtimeSinceStartup();
    if (_lastTimeImpact != 0 && _lastTimeImpact > now) return;
    // The solver may spread one crash over two or three steps, each below the threshold (which
    // step the car meets the wall in depends on the frame rate), so the steps of one impact add up.
    const double gameNow = engine::Time::GameTime();
    if (_pendingImpulse > 0 && gameNow - _pendingSince > ImpactGatherTime) _pendingImpulse = 0;
    if (_pendingImpulse == 0) _pendingSince = gameNow;
    _pendingImpulse += glm::length(collision.Impulse);
    if (_pendingImpulse < MinImpactImpulse) return;
    const float impulse = _pendingImpulse;
    _pendingImpulse = 0;
    _lastTimeImpact = now + ImpactCooldown;
    AddHealth(-std::abs(std::min(impulse / ImpulsePerHealth, MaxImpactCost) * EngineFX.HealthModifier));
    OnImpactEvent.Invoke();
}

void VehicleHealth::AddHealth(float value) {
    SetHealth(_health + value);
    RefreshHealthBar();
    RefreshEngineFX();
}

void VehicleHealth::RefreshHealthBar() {
    if (!HealthDisplay.Enabled || !_globalHealthImage) return;
    const auto& keys = HealthDisplay.GradientColor.ColorKeys();
    const float n = static_cast<float>(keys.size());
    for (size_t k = 0; k < keys.size(); ++k) {
        if (_health < HealthLimit.max / n * static_cast<float>(k + 1)) {
            _globalHealthImage->Color = keys[k].Value;
            return;
        }
    }
}

}  // namespace game
