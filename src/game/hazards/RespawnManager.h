#pragma once
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/scene/SceneNode.h"
#include "game/frame/Singleton.h"

namespace engine {
class OrbitCamera;
class RigidBody;
}

namespace game {

class CarController;

/// What the respawn and the hazards need of the thrown driver and its kick bar: RagdollDriver
/// sets itself as GameServices' Driver; hazard tests stand in a small fake for the whole ragdoll.
class IRespawnDriver {
public:
    virtual ~IRespawnDriver() = default;
    virtual bool DriverIsKicked() const = 0;
    /// The flying driver's follow camera, or null.
    virtual engine::OrbitCamera* DriverOrbitCam() const = 0;
    /// The physical skeleton root once the flight started, or null.
    virtual engine::SceneNode* DriverHips() const = 0;
    /// The node of the ragdoll component (the thrown body), or null.
    virtual engine::SceneNode* DriverRagdollNode() const = 0;
    /// Fades the flight controls out (speed 5) and clears the kick button's flag; false without a kick bar.
    virtual bool ResetKickBar() = 0;
    /// Runs the driver's and the kick bar's set-up again; newDriver (may be null) becomes the
    /// kick bar's driver object.
    virtual void RestartDriver(engine::SceneNode* newDriver) = 0;
};

/// Puts the player's car back on the nearest respawn point behind the loading screen, rebuilds
/// the driver and restores the car's damage. R or the respawn button ask for it with a cool-down;
/// the water and the challenges call it directly.
class RespawnManager : public Singleton<RespawnManager> {
public:
    // --- Designer fields ---
    std::vector<engine::Ref<engine::SceneNode>> RespawnPoints;
    float RespawnCooldown = 5.0f;  ///< s of real time between two player respawns

    engine::GameEvent<> OnRestart;  ///< raised by every respawn

    /// Real time when the cool-down ends, 0 before the first respawn.
    double LastRespawnTime() const { return _lastRespawnTime; }
    bool IsRespawning() const { return _respawning; }
    CarController* ActiveCar() const { return _activeCar.Get(); }
    void SetActiveCar(CarController* car);

    /// Asks for a respawn; checkForTime applies the cool-down (waived for a hazard-blocked car).
    void RespawnCar(bool checkForTime);
    /// The respawn point nearest to node (the first of equally near ones), or null.
    engine::SceneNode* FindClosest(const engine::SceneNode* node) const;

    void OnStart() override;
    void OnFrame() override;

private:
    void TakePlayerCar();
    void RespawnBody();
    engine::TimedRoutine HideLoadingScreenLater();

    engine::Ref<CarController> _activeCar;
    double _lastRespawnTime = 0;
    bool _respawning = false;
};

}  // namespace game
