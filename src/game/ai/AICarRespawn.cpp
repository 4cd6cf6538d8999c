/*
 * Watches one AI car and returns it to the track after it has been wrecked for RespawnDelay.
 * OnStart caches the car, its health and its starting pose; OnFrame times the wreck and calls
 * Respawn, which looks for a free spot with SpotIsClear, moves the car with PlaceAt and then
 * repairs it. Nothing is repaired until a spot has been found, so a failed attempt leaves the
 * wreck as it was.
 */
#include "game/ai/AICarRespawn.h"

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneNode.h"
#include "game/ai/PositioningAIControl.h"
#include "game/hazards/VehicleHealth.h"
#include "game/vehicle/CarController.h"

namespace game {

void AICarRespawn::OnStart() {
    _car.Reset(Node()->GetComponent<CarController>());
    _health.Reset(Node()->GetComponent<VehicleHealth>());
    _startPosition = Node()->Position();
    _startRotation = Node()->Rotation();
}

bool AICarRespawn::IsWrecked() const {
    if (!_car) return false;
    if (_car->BlockControl) return true;  // a hazard (water, shredder, out of bounds) has it
    if (_health && _health->health() <= _health->minHealth()) return true;
    return Node()->Position().y < FallHeight;
}

void AICarRespawn::OnFrame() {
    if (!IsWrecked()) {
        // -1 means no wreck is being timed; a car that recovers by itself starts a fresh delay
        // next time.
        _wreckedSince = -1;
        return;
    }
    const double now = engine::Time::GameTime();
    if (_wreckedSince < 0) _wreckedSince = now;
    // Respawn runs only once the delay is over. If it fails, the start time is kept, so it is
    // tried again every frame.
    if (now - _wreckedSince >= RespawnDelay && Respawn()) _wreckedSince = -1;
}

bool AICarRespawn::SpotIsClear(const engine::Vec3& at) const {
    // The sphere is centred 1 m above the spot, and the car's own body is ignored, so a wreck does
    // not block its own place.
    for (engine::Collider* c : engine::Physics::OverlapSphere(at + engine::Vec3(0, 1, 0), ClearRadius)) {
        engine::RigidBody* body = c->AttachedBody();
        if (!body || body->IsKinematic()) continue;  // ground, walls and rails belong on a track
        if (_car && body == _car->RB()) continue;
        return false;
    }
    return true;
}

void AICarRespawn::PlaceAt(const engine::Vec3& at, const engine::Vec3& forward) {
    engine::SceneNode* n = Node();
    n->SetPosition(at + engine::Vec3(0, 1.0f, 0));
    engine::Vec3 flat = engine::math::Normalized(engine::math::Flatten(forward));
    // A unit heading has a dot product of 1, so this falls back to the starting yaw when the
    // direction has no horizontal part.
    n->SetRotation(glm::dot(flat, flat) > 0.5f ? engine::math::LookRotation(flat) : engine::math::YawOnly(_startRotation));
    // Without this the car would carry the speed and spin of its crash into the new place.
    if (engine::RigidBody* rb = _car->RB()) {
        rb->SetVelocity(engine::Vec3(0));
        rb->SetAngularVelocity(engine::Vec3(0));
    }
}

bool AICarRespawn::Respawn() {
    if (!_car) return false;
    auto* driver = Node()->GetComponent<PositioningAIControl>();
    AIPath* path = driver ? driver->AIPath.Get() : nullptr;
    bool placed = false;
    if (path && path->HasCurve()) {
        // Behind the wreck first: coming back ahead of the field would hand the car places it lost.
        for (float back = 0; back < std::max(path->Length, 1.0f) && !placed; back += 8) {
            float d = driver->ProgressDistance - back;
            if (!path->LoopedPath && d < 0) break;
            AIPath::RoutePoint p = path->GetRoutePoint(d);
            if (!SpotIsClear(p.Position)) continue;
            PlaceAt(p.Position, p.Direction);
            // The driver's progress moves back with the car, so it steers on from the new spot.
            driver->ProgressDistance = d;
            driver->ProgressPoint = p;
            placed = true;
        }
    } else if (SpotIsClear(_startPosition)) {
        PlaceAt(_startPosition, _startRotation * engine::math::Forward);
        placed = true;
    }
    if (!placed) return false;
    _car->RestoreVehicle();
    if (_health) _health->RestoreHealth();
    // IsWrecked tests this flag, so leaving it set would start the wreck timer again.
    _car->BlockControl = false;
    if (auto* ai = Node()->GetComponent<BaseAIControl>()) {
        ai->Reverse = false;
        ai->ReverseTimer = 0;
    }
    ++Respawns;
    return true;
}

}  // namespace game
