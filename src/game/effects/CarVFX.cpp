/*
 * Turns the car controller's state and events into particles. Start-up takes the car from the base
 * class's Vehicle, hides the engine smokes and connects the health, backfire and engine-start
 * events. After that each frame feeds exhaust and boost, one particle per system, while the events
 * drive the smoke stages, the backfire flames and the timed start puffs.
 */
#include "game/effects/CarVFX.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/physics/RigidBody.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneNode.h"
#include "game/parts/DamageableObject.h"
#include "game/vehicle/CarController.h"

namespace game {
namespace {
// Returns early when the state already matches, so a health change within one stage does not
// restart a running smoke.
void Show(engine::Ref<engine::ParticleSystem>& ps, bool on) {
    if (!ps || ps->Node()->ActiveSelf() == on) return;
    ps->Node()->SetActive(on);
    if (on) ps->Play();
}
// Exhaust and flames leave the pipe with the car's own speed, or they would be left on the road.
void EmitOne(std::vector<engine::Ref<engine::ParticleSystem>>& list, const engine::RigidBody* body) {
    for (auto& ps : list) {
        if (!ps || !ps->IsActiveAndEnabled()) continue;
        engine::Random& rnd = engine::Random::Global();
        const float spread = std::tan(ps->ConeAngle * engine::Deg2Rad);
        engine::SceneNode* n = ps->Node();
        // Both sideways offsets scale by the tangent of the cone angle: at 45 degrees spread is 1,
        // so each axis leans up to one unit per unit forward.
        engine::Vec3 dir = n->Forward() + (n->Right() * rnd.Range(-1.0f, 1.0f) + n->Up() * rnd.Range(-1.0f, 1.0f)) * spread;
        engine::EmitParams e;
        e.Position = n->Position();
        e.Velocity = (body ? body->Velocity() : engine::Vec3(0)) + engine::math::Normalized(dir) * ps->StartSpeed;
        ps->Emit(e);
    }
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
        // The event's own number is ignored; the stage comes from HealthPercent, read at that
        // moment.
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
    if (Car->EngineLoad >= 0.1f) EmitOne(ExhaustParticles, Car->RB());
    if (Car->InBoost && Car->CurrentAcceleration > 0) EmitOne(BoostParticles, Car->RB());
}

void CarVFX::ShowEngineSmoke(float p) {
    // At 0.2 both the 50 and the 25 smoke show, at 0.6 just the 75 one, and above 0.75 none.
    Show(EngineHealth75Particles, p > 0.5f && p <= 0.75f);
    Show(EngineHealth50Particles, p <= 0.5f);
    Show(EngineHealth25Particles, p <= 0.25f);
}

void CarVFX::OnBackFire() { EmitOne(BackFireParticles, Car ? Car->RB() : nullptr); }

void CarVFX::OnStartEngine(float delay) {
    if (ExhaustParticles.empty()) return;
    // Ends the puffs of an earlier start, so two runs do not emit together.
    StopRoutine(_startPuffs);
    _startPuffs = StartRoutine(StartPuffs(delay));
}

engine::TimedRoutine CarVFX::StartPuffs(float delay) {
    co_await engine::Seconds(delay / 2);
    // With a delay of 2, one second passes without puffs and the next emits on each frame.
    const double end = engine::Time::GameTime() + delay / 2;
    while (engine::Time::GameTime() < end) {
        EmitOne(ExhaustParticles, Car ? Car->RB() : nullptr);
        co_await engine::NextFrame();
    }
}

}  // namespace game
