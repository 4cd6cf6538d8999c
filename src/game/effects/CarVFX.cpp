#include "game/effects/CarVFX.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneNode.h"
#include "game/parts/DamageableObject.h"
#include "game/vehicle/CarController.h"

namespace game {
namespace {
void Show(engine::Ref<engine::ParticleSystem>& ps, bool on) {
    if (!ps || ps->Node()->ActiveSelf() == on) return;
    ps->Node()->SetActive(on);
    if (on) ps->Play();
}
void EmitOne(std::vector<engine::Ref<engine::ParticleSystem>>& list) {
    for (auto& ps : list)
        if (ps && ps->IsActiveAndEnabled()) ps->Emit(1);
}
}  // namespace

void CarVFX::OnStart() {
    if (!SetUpVehicleVFX()) return;
    Car.Reset(dynamic_cast<CarController*>(Vehicle.Get()));
    if (!Car) {
        engine::Log::Error("[" + Node()->Name + "] VehicleVFX without VehicleController in parent");
        SetEnabled(false);
        return;
    }
    for (auto* ps : {&EngineHealth75Particles, &EngineHealth50Particles, &EngineHealth25Particles})
        if (*ps) (*ps)->Node()->SetActive(false);
    if (DamageableObject* engine = Car->EngineDamageableObject.Get()) {
        _health = engine->OnChangeHealthAction.AddListener([this, engine](float) { ShowEngineSmoke(engine->HealthPercent); });
        // A car that arrives already hurt smokes from the start.
        if (engine->IsInited) ShowEngineSmoke(engine->HealthPercent);
    }
    _backFire = Car->BackFireAction.AddListener([this] { OnBackFire(); });
    _startEngine = Car->OnStartEngineAction.AddListener([this](float d) { OnStartEngine(d); });
}

void CarVFX::OnFrame() {
    VehicleVFX::OnFrame();
    if (!Car) return;
    if (Car->EngineLoad >= 0.1f) EmitOne(ExhaustParticles);
    if (Car->InBoost && Car->CurrentAcceleration > 0) EmitOne(BoostParticles);
}

void CarVFX::ShowEngineSmoke(float p) {
    Show(EngineHealth75Particles, p > 0.5f && p <= 0.75f);
    Show(EngineHealth50Particles, p <= 0.5f);
    Show(EngineHealth25Particles, p <= 0.25f);
}

void CarVFX::OnBackFire() { EmitOne(BackFireParticles); }

void CarVFX::OnStartEngine(float delay) {
    if (ExhaustParticles.empty()) return;
    StopRoutine(_startPuffs);
    _startPuffs = StartRoutine(StartPuffs(delay));
}

engine::TimedRoutine CarVFX::StartPuffs(float delay) {
    co_await engine::Seconds(delay / 2);
    const double end = engine::Time::GameTime() + delay / 2;
    while (engine::Time::GameTime() < end) {
        EmitOne(ExhaustParticles);
        co_await engine::NextFrame();
    }
}

}  // namespace game
