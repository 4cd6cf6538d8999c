#pragma once
#include <deque>
#include <map>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class ParticleSystem;
class TrailRenderer;
struct Collision;
}  // namespace engine

namespace game {

class VehicleController;
class Wheel;

/// A collision effect for hits on some layers within an impact-speed band.
struct CollissionParticles {
    engine::Ref<engine::ParticleSystem> Particles;
    uint32_t CollisionLayer = 0;  ///< layer bits
    float MinMagnitudeCollision = 0;  ///< m/s along the contact normal, inclusive
    float MaxMagnitudeCollision = 1e30f;  ///< exclusive
};

/// What tyres and body leave behind: smoke or dust from each wheel by the ground under it, skid
/// marks while a wheel slips on the ground, and sparks or debris where the body hits something.
class VehicleVFX : public engine::SceneScript {
public:
    float MinTimeBetweenCollisions = 0.1f;  ///< s of level time between two collision effects
    engine::Ref<engine::ParticleSystem> DefaultCollisionParticles;
    std::vector<CollissionParticles> CollisionParticlesList;
    engine::Ref<engine::TrailRenderer> TrailRef;  ///< template of one skid mark; hidden at set-up
    static constexpr float OffsetHitHeightForTrail = 0.05f;  ///< m above the contact patch
    /// Most skid marks of this vehicle alive at once (drawn or fading); the oldest fading one is
    /// reused beyond it, so a long drift session keeps a flat memory.
    int MaxTrails = 24;

    // Run time.
    engine::Ref<VehicleController> Vehicle;
    std::map<const Wheel*, engine::Ref<engine::TrailRenderer>> ActiveTrails;
    std::deque<engine::Ref<engine::TrailRenderer>> FreeTrails;
    engine::Ref<engine::SceneNode> ParentForEffects;
    double LastCollisionTime = 0;

    /// The one "Effects Holder" node of the scene (made on first use).
    static engine::SceneNode* EffectsHolder();

    void OnStart() override;
    void OnFrame() override;
    void OnDestroyed() override;

    void RefreshTrail(Wheel& wheel, bool emit);
    engine::TrailRenderer* GetTrail(const engine::Vec3& position);
    /// Leaves the mark where it was drawn; after its lifetime it is cleared and pooled.
    void SetTrailAsFree(engine::TrailRenderer* trail);
    void ResetAllTrails();
    void CollisionStay(VehicleController* vehicle, const engine::Collision& collision);
    void PlayCollisionParticles(VehicleController* vehicle, const engine::Collision& collision);
    engine::ParticleSystem* GetParticlesForCollision(int layer, float magnitude) const;

    /// Marks alive now: drawn by a wheel, fading, or pooled.
    size_t TrailCount() const { return _allTrails.size(); }

protected:
    /// False when the set-up failed and the script switched itself off.
    bool SetUpVehicleVFX();

private:
    engine::TimedRoutine Release(engine::Ref<engine::TrailRenderer> trail);
    struct Fading {
        engine::Ref<engine::TrailRenderer> Trail;
        engine::RoutineHandle Routine;
    };
    std::deque<Fading> _fading;
    std::vector<engine::Ref<engine::TrailRenderer>> _allTrails;
    engine::ScopedConnection _reset, _collision, _collisionStay;
    bool _setUp = false;
};

}  // namespace game
