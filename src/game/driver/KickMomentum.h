#pragma once
#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"

namespace game {

/// Gives the thrown driver the car's velocity at the kick. The physical body appears at rest
/// at the launch point, so without this a driver thrown from a moving car would rise straight
/// up and be left behind by the car he was sitting in.
class KickMomentum : public engine::SceneScript {
public:
    /// Share of the car's velocity the body keeps, 0..1.
    float Share = 1.0f;

    /// The velocity handed over, m/s; zero before the launch.
    engine::Vec3 Given() const { return _given; }

    void OnStart() override;
    void OnPhysicsStep() override;

private:
    engine::ScopedConnection _kicked;
    engine::Vec3 _carVelocity{0};
    engine::Vec3 _given{0};
    bool _pending = false;
};

}  // namespace game
