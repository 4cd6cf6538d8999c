#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"

namespace game {

class CarController;
class VehicleHealth;

/// Brings a wrecked AI car back: once its health is gone, a hazard has stopped it or it has fallen
/// off the map, it lies there for RespawnDelay seconds (the wreck stays to be seen and hit), then it
/// is repaired and put back on its path at the nearest clear spot behind where it was.
class AICarRespawn : public engine::SceneScript {
public:
    float RespawnDelay = 6;      ///< s of game time the wreck lies before it comes back
    float FallHeight = -25;      ///< m: below this the car counts as lost
    float ClearRadius = 3.5f;    ///< m around a spot that must be free of other bodies
    int Respawns = 0;

    bool IsWrecked() const;
    /// Repairs the car and puts it back now; false when no clear spot was found (tried again later).
    bool Respawn();

    void OnStart() override;
    void OnFrame() override;

private:
    bool SpotIsClear(const engine::Vec3& at) const;
    void PlaceAt(const engine::Vec3& at, const engine::Vec3& forward);
    engine::Ref<CarController> _car;
    engine::Ref<VehicleHealth> _health;
    engine::Vec3 _startPosition{0};
    engine::Quat _startRotation{1, 0, 0, 0};
    double _wreckedSince = -1;
};

}  // namespace game
