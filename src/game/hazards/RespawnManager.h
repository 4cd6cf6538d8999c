#pragma once
#include <functional>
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

/// What the respawn and the hazards need of the thrown driver and its kick bar. The driver
/// library lives above this one, so it registers itself here (RespawnDriverLink::Current).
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

/// The registered driver of the running scene (null when the scene has none).
struct RespawnDriverLink {
    static inline IRespawnDriver* Current = nullptr;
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

    // Calls into parts of the game that register when they exist; empty ones are skipped.
    /// A fresh copy of the chosen driver skin, spawned unrotated at (0, -100, 0).
    static inline std::function<engine::SceneNode*()> SpawnBackupDriver;
    /// Seats the current driver in the car.
    static inline std::function<void(engine::SceneNode* car)> SetSitPoint;
    /// Resets the driver-throw challenges present in the scene.
    static inline std::function<void()> ResetChallenges;
    /// Clears the stunt popup.
    static inline std::function<void()> ClearStuntPopup;
    /// Hides the record display (argument: the record slot).
    static inline std::function<void(int)> HideRecord;
    /// Turns off every shredder camera of the scene.
    static inline std::function<void()> DisableShredderCameras;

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
