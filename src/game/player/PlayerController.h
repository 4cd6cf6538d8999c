#pragma once
#include <vector>

#include "engine/core/Events.h"
#include "game/player/InitializePlayer.h"

namespace game {

/// Root of the player object: binds its parts to the player's car.
class PlayerController : public InitializePlayer {
public:
    static PlayerController* Instance() { return s_instance.Get(); }
    /// The player object, spawned from the platform's template when there is none.
    static PlayerController* GetOrCreatePlayerController();
    /// Spawns the player template for this platform; null with a log line when it cannot.
    static PlayerController* SpawnPlayerTemplate();

    std::vector<engine::Ref<InitializePlayer>> InitializeObjects;
    bool NeedAddAudiolistinerToCar = false;  ///< not read here
    bool CanExitFromCar = false;
    engine::GameEvent<CarController*> OnExitAction;

    void OnCreated() override;
    void OnDestroyed() override;
    bool Initialize(VehicleController* vehicle) override;
    void Uninitialize() override;
    void EnterInCar(CarController* car);
    void ExitFromCar();
    void SetWorldPos(engine::SceneNode* targetPoint);

private:
    static inline engine::Ref<PlayerController> s_instance;
};

}  // namespace game
