#pragma once
#include <vector>

#include "game/effects/VehicleVFX.h"

namespace game {

class CarController;
class DamageableObject;

/// A car's effects on top of the vehicle's: exhaust puffs under load and at engine start,
/// flames on backfire and boost, and engine smoke in three stages as the engine part is hurt.
class CarVFX : public VehicleVFX {
public:
    std::vector<engine::Ref<engine::ParticleSystem>> ExhaustParticles, BackFireParticles, BoostParticles;
    engine::Ref<engine::ParticleSystem> EngineHealth75Particles, EngineHealth50Particles, EngineHealth25Particles;

    engine::Ref<CarController> Car;

    void OnStart() override;
    void OnFrame() override;

    /// Shows the smokes that belong to the engine part's health (0..1).
    void ShowEngineSmoke(float healthPercent);

private:
    void OnBackFire();
    void OnStartEngine(float delay);
    engine::TimedRoutine StartPuffs(float delay);
    engine::ScopedConnection _health, _backFire, _startEngine;
    engine::RoutineHandle _startPuffs;
};

}  // namespace game
