#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "game/frame/Singleton.h"

namespace engine {
class Text;
}

namespace game {

class CarController;
class VehicleController;
class InitializePlayer;

/// One per driving scene: finds or spawns the player's car and binds the player object to it.
class GameController : public Singleton<GameController> {
public:
    engine::Ref<engine::Text> TimeScaleText;  ///< optional; shown while the time scale is not 1
    std::vector<engine::Ref<engine::SceneNode>> StartPositions;
    std::vector<engine::Ref<CarController>> AllCars;
    std::vector<engine::Ref<VehicleController>> AllVehicles;
    bool m_SplitScreen = false;  ///< not read
    bool SplitScreen() const { return false; }

    engine::Ref<InitializePlayer> Player1, Player2;
    engine::Ref<CarController> PlayerCar1, PlayerCar2;

    void OnStart() override;

    void SetNextCar();
    /// Reloads the active scene by build index at once, without the loading screen.
    void RestartScene();
    void ChangeTimeScale(float delta);
    void RefreshSelectedCars();
    InitializePlayer* RefreshSelectedCar(InitializePlayer* player, CarController* car);
};

}  // namespace game
