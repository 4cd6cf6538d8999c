#pragma once
#include <memory>

#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/mesh/Gradient.h"
#include "engine/physics/Collision.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class Image;
}

namespace game {

class CarController;
class CameraController;

/// Bounds of the car's health.
struct HealthLimits {
    float min = 0;    ///< lowest health
    float max = 100;  ///< the car starts here
};

/// How impacts reach the engine.
struct EngineFXSettings {
    float HealthModifier = 1;  ///< multiplies the health lost per impact
};

/// The optional bar above the car.
struct HealthDisplaySettings {
    bool Enabled = false;
    std::shared_ptr<engine::SceneNode> CanvasTemplate;  ///< the bar's canvas with one image
    engine::Vec3 Offset{0, 2, 0};                        ///< world offset from the car, m
    engine::Gradient GradientColor;  ///< colour keys in order: the bar's colours from low to high health
};

/// One health number for the car, lowered by hard impacts and shown as a coloured bar.
class VehicleHealth : public engine::SceneScript {
public:
    static constexpr float MinImpactImpulse = 10000;  ///< N·s below which an impact costs nothing
    static constexpr float ImpulsePerHealth = 30000;  ///< N·s per health point (before the modifier)
    static constexpr float MaxImpactCost = 100;       ///< health points per impact at most (before the modifier)
    static constexpr float ImpactCooldown = 0.1f;     ///< s of real time after a counted impact
    static constexpr float ImpactGatherTime = 0.1f;   ///< s of game time over which one impact's steps add up

    HealthLimits HealthLimit;
    EngineFXSettings EngineFX;
    HealthDisplaySettings HealthDisplay;
    engine::GameEvent<> OnImpactEvent;  ///< raised after each counted impact

    float health() const { return _health; }
    /// Clamped to [minHealth, maxHealth].
    void SetHealth(float value);
    float minHealth() const { return HealthLimit.min; }
    float maxHealth() const { return HealthLimit.max; }
    engine::Image* HealthImage() const { return _globalHealthImage.Get(); }

    virtual void AddHealth(float value);
    virtual void RestoreHealth() { AddHealth(HealthLimit.max); }
    virtual void RefreshHealthBar();
    /// Engine effects of the health; none yet.
    virtual void RefreshEngineFX() {}

    /// A collision of the car (the damage controller's collision event).
    void OnImpact(const engine::Collision& collision);

    void OnStart() override;

private:
    engine::Ref<CarController> _controller;
    engine::Ref<CameraController> _cameraController;
    engine::Ref<engine::Image> _globalHealthImage;
    engine::ScopedConnection _collisionConnection;
    float _health = 0;
    double _lastTimeImpact = 0;
    float _pendingImpulse = 0;  // steps of an impact still below the threshold
    double _pendingSince = 0;
};

}  // namespace game
