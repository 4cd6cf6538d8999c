/*
 * Emits wheel particles, lays skid marks and plays collision effects for the VehicleController
 * found in a parent node. OnFrame handles the wheels, while collisions and resets arrive through
 * the listeners that SetUpVehicleVFX connects. A skid mark goes round a cycle: GetTrail hands it
 * to a wheel, SetTrailAsFree starts its fade, and Release puts it into FreeTrails for reuse.
 * ActiveTrails, _fading and FreeTrails must stay disjoint, or two wheels could drive one mark.
 */
#include "game/effects/VehicleVFX.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Instantiate.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneNode.h"
#include "game/vehicle/VehicleController.h"
#include "game/vehicle/Wheel.h"

namespace game {
namespace {
engine::Ref<engine::SceneNode> s_effectsHolder;

engine::ParticleSystem* SystemOf(const engine::Ref<engine::SceneNode>& node) {
    return node ? node->GetComponent<engine::ParticleSystem>() : nullptr;
}
}  // namespace

engine::SceneNode* VehicleVFX::EffectsHolder() {
    if (!s_effectsHolder) s_effectsHolder.Reset(engine::SceneNode::Create("Effects Holder"));
    return s_effectsHolder.Get();
}

// Set up before the first frame rather than at creation: the set-up adds scene roots, which a
// scene that is still going live must not get under its feet.
void VehicleVFX::OnStart() { SetUpVehicleVFX(); }

bool VehicleVFX::SetUpVehicleVFX() {
    if (_setUp) return Enabled();
    // Set before the work, so a failed set-up is not retried each frame; later calls just report
    // whether the script is still enabled.
    _setUp = true;
    if (TrailRef) TrailRef->Node()->SetActive(false);
    Vehicle.Reset(Node()->GetComponentInParent<VehicleController>());
    if (!Vehicle) {
        engine::Log::Error("[" + Node()->Name + "] VehicleVFX without VehicleController in parent");
        SetEnabled(false);
        return false;
    }
    _reset = Vehicle->BeforeResetVehicleAction.AddListener([this] { ResetAllTrails(); });
    _collision = Vehicle->CollisionAction.AddListener(
        [this](VehicleController* v, const engine::Collision& c) { PlayCollisionParticles(v, c); });
    _collisionStay = Vehicle->CollisionStayAction.AddListener(
        [this](VehicleController* v, const engine::Collision& c) { CollisionStay(v, c); });
    // One parent per vehicle under the shared holder, outside the vehicle's own nodes, so that
    // freed marks do not travel with it.
    ParentForEffects.Reset(engine::SceneNode::Create(engine::Format("Effects for {0}", Vehicle->Node()->Name), EffectsHolder()));
    for (auto& w : Vehicle->Wheels)
        if (w) ActiveTrails[w.Get()] = {};
    return true;
}

void VehicleVFX::OnFrame() {
    if (!_setUp) SetUpVehicleVFX();
    if (!Vehicle) return;
    // One random factor serves all wheels of this frame, so their puffs vary together.
    const float q = engine::Random::Global().Value();
    const bool visible = Vehicle->VehicleIsVisible();
    engine::RigidBody* rb = Vehicle->RB();
    for (auto& ref : Vehicle->Wheels) {
        Wheel* w = ref.Get();
        if (!w) continue;
        const bool slipping = w->HasForwardSlip() || w->HasSideSlip();
        const GroundConfigPtr& ground = w->CurrentGroundConfig();
        if (!w->IsDead() && visible && ground) {
            if (engine::ParticleSystem* ps = SystemOf(slipping ? ground->SlipParticles : ground->IdleParticles)) {
                const float t = ground->TemperatureDependent ? w->WheelTemperature : 1.0f;
                float s = 1;
                if (ground->SpeedDependent) {
                    // Rim speed is the radius times 2 pi RPM / 60. A radius of 0.3 at 500 RPM
                    // gives about 15.7, so a standing car with spinning wheels still gets s of
                    // about 0.52.
                    const float rim = w->Radius() * engine::Pi * w->RPM() / 30;
                    s = engine::math::Clamp01(std::max(Vehicle->CurrentSpeed, rim) / 30);
                }
                const float intensity = q * t * s;
                const engine::WheelHit& hit = w->GetHit();
                engine::Vec3 pos = w->Node()->Position();
                pos.y = hit.Point.y;
                engine::Vec3 vel = (rb ? rb->Velocity() : engine::Vec3(0)) + hit.SidewaysDir * hit.SidewaysSlip -
                                   hit.ForwardDir * hit.ForwardSlip;
                engine::EmitParams e;
                e.Position = pos;
                e.Velocity = vel;
                e.StartSize = std::max(intensity * ps->StartSize, 1.0f);
                e.StartLifetime = intensity * ps->StartLifetime;
                e.StartColor = ps->StartColor;
                ps->Emit(e);
            }
        }
        RefreshTrail(*w, !w->IsDead() && !w->StopEmitFX && w->IsGrounded() && slipping);
    }
}

void VehicleVFX::RefreshTrail(Wheel& wheel, bool emit) {
    // The mark's point costs the wheel's world pose; a wheel that lays no mark never needs it.
    auto markPoint = [&] {
        engine::SceneNode* view = wheel.WheelView ? wheel.WheelView.Get() : wheel.Node();
        // With a radius of 0.35 the point lies 0.30 from the wheel centre, against the wheel's up
        // axis.
        return view->Position() + wheel.Node()->Up() * (OffsetHitHeightForTrail - wheel.Radius());
    };
    auto& active = ActiveTrails[&wheel];
    if (emit && !active) {
        if (engine::TrailRenderer* t = GetTrail(markPoint())) {
            t->Node()->SetParent(wheel.Node());
            active.Reset(t);
        }
    } else if (emit) {
        active->Node()->SetPosition(markPoint());
    } else if (active) {
        SetTrailAsFree(active.Get());
        active.Reset(nullptr);
    }
}

engine::TrailRenderer* VehicleVFX::GetTrail(const engine::Vec3& position) {
    // Empty refs go first, because the size of this list is what the cap below is checked against.
    std::erase_if(_allTrails, [](auto& t) { return !t; });
    engine::TrailRenderer* trail = nullptr;
    while (!trail && !FreeTrails.empty()) {
        trail = FreeTrails.front().Get();
        FreeTrails.pop_front();
    }
    if (!trail && static_cast<int>(_allTrails.size()) < std::max(MaxTrails, 1) && TrailRef && ParentForEffects) {
        engine::SceneNode* copy = engine::Instantiate(*TrailRef->Node(), ParentForEffects.Get());
        trail = copy ? copy->GetComponent<engine::TrailRenderer>() : nullptr;
        if (trail) _allTrails.emplace_back(trail);
    }
    // At the cap the oldest fading mark is taken over.
    while (!trail && !_fading.empty()) {
        Fading f = _fading.front();
        _fading.pop_front();
        // The pending Release must stop, or it would clear and pool the mark while a wheel is
        // drawing it.
        StopRoutine(f.Routine);
        trail = f.Trail.Get();
    }
    if (!trail) return nullptr;
    trail->Node()->SetPosition(position);
    trail->Node()->SetActive(true);
    trail->Emitting = true;
    // Clearing after the move drops the old points, so no streak joins the previous place to the
    // new one.
    trail->Clear();
    return trail;
}

void VehicleVFX::SetTrailAsFree(engine::TrailRenderer* trail) {
    if (!trail) return;
    if (ParentForEffects) trail->Node()->SetParent(ParentForEffects.Get());
    trail->Emitting = false;
    engine::Ref<engine::TrailRenderer> ref(trail);
    _fading.push_back({ref, StartRoutine(Release(ref))});
}

engine::TimedRoutine VehicleVFX::Release(engine::Ref<engine::TrailRenderer> trail) {
    // The ref is held by value and tested again after the wait, since the mark may be gone by
    // then.
    co_await engine::Seconds(trail ? trail->Time : 0.0f);
    // The mark leaves _fading before it enters FreeTrails, so GetTrail cannot hand it out twice.
    std::erase_if(_fading, [&](const Fading& f) { return f.Trail == trail; });
    if (!trail) co_return;
    trail->Clear();
    trail->Node()->SetActive(false);
    FreeTrails.push_back(trail);
}

// Wheels that still slip take another trail on the next OnFrame, so no mark runs on across the
// reset.
void VehicleVFX::ResetAllTrails() {
    for (auto& [wheel, trail] : ActiveTrails)
        if (trail) {
            SetTrailAsFree(trail.Get());
            trail.Reset(nullptr);
        }
}

// A lasting contact counts only from a CurrentSpeed of 1 and, against another body, when the
// velocities differ by more than 5. The test uses squares: a difference of (3, 0, 4) gives exactly
// 25 and shows nothing.
void VehicleVFX::CollisionStay(VehicleController* vehicle, const engine::Collision& collision) {
    if (!vehicle || !vehicle->RB() || vehicle->CurrentSpeed < 1) return;
    if (collision.Body) {
        engine::Vec3 d = vehicle->RB()->Velocity() - collision.Body->Velocity();
        if (glm::dot(d, d) <= 25) return;
    }
    PlayCollisionParticles(vehicle, collision);
}

void VehicleVFX::PlayCollisionParticles(VehicleController* vehicle, const engine::Collision& collision) {
    if (!vehicle || !vehicle->VehicleIsVisible() || collision.Contacts.empty()) return;
    const double now = engine::Time::TimeSinceLevelLoad();
    if (now - LastCollisionTime < MinTimeBetweenCollisions) return;
    // Stamped before the effect is looked up, so a hit without an effect also starts the wait.
    // First hits and lasting contacts share this limit.
    LastCollisionTime = now;
    const engine::ContactPoint& c = collision.Contacts.front();
    // Only the part along the normal counts: a relative velocity of (20, 0, 2) against the normal
    // (0, 0, 1) is a graze of magnitude 2.
    const float m = std::fabs(glm::dot(collision.RelativeVelocity, c.Normal));
    engine::ParticleSystem* effect = GetParticlesForCollision(collision.OtherNode ? collision.OtherNode->Layer : 0, m);
    if (!effect) return;
    // Sparks fly off the surface that was hit: the emitter's cone points along the normal.
    const engine::Vec3 up = std::fabs(c.Normal.y) > 0.9f ? engine::math::Forward : engine::math::Up;
    effect->Node()->SetPositionAndRotation(c.Point, engine::math::LookRotation(c.Normal, up));
    effect->Play();
}

engine::ParticleSystem* VehicleVFX::GetParticlesForCollision(int layer, float magnitude) const {
    // The first match wins, so the list order matters when bands overlap. With bands 0 to 5 and 5
    // to 20, a magnitude of 5 picks the second. The range check on the layer keeps the shift
    // defined. A matching entry is final: if its Particles ref is empty, the default is not used
    // instead.
    for (const auto& e : CollisionParticlesList)
        if (layer >= 0 && layer < 32 && (e.CollisionLayer & (1u << layer)) && e.MinMagnitudeCollision <= magnitude &&
            magnitude < e.MaxMagnitudeCollision)
            return e.Particles.Get();
    return DefaultCollisionParticles.Get();
}

void VehicleVFX::OnDestroyed() {
    _reset.Disconnect();
    _collision.Disconnect();
    _collisionStay.Disconnect();
    // The effects parent hangs under the shared holder, not under this node, so it has to be
    // destroyed here.
    if (ParentForEffects) engine::SceneNode::Destroy(ParentForEffects.Get());
}

}  // namespace game
