#pragma once
#include <functional>
#include <string>

namespace engine {
class SceneNode;
}

namespace game {

class IRespawnDriver;

// The scene loader's ports to the garage, menu, transfers and ads, which set themselves in
// GameServices when they come up; a missing one behaves as the loader's failure handling says.

/// The vehicle park of the menu scene.
class IVehiclePark {
public:
    virtual ~IVehiclePark() = default;
    /// The car shown on the stand, or null.
    virtual engine::SceneNode* GetCurrentVehicle() = 0;
};

/// Carries the chosen car's look and stats into the next scene.
class ICarTransfer {
public:
    virtual ~ICarTransfer() = default;
    virtual void SetSkinTransfer(class ISkinTransfer* skin) = 0;
    virtual void GetRenders(engine::SceneNode* vehicle) = 0;
    virtual void GetStats(engine::SceneNode* vehicle) = 0;
    virtual void GetWheelsScale(engine::SceneNode* vehicle) = 0;
    virtual void GetWheelsMaterials(engine::SceneNode* vehicle) = 0;
};

/// Carries the chosen driver skin into the next scene.
class ISkinTransfer {
public:
    virtual ~ISkinTransfer() = default;
    /// Takes the currently chosen skin reference.
    virtual void GetCurrentSkinRenders() = 0;
};

class IGarage {
public:
    virtual ~IGarage() = default;
    virtual void SetReadyAction(std::function<void()> action) = 0;
    /// Refreshes the catalogue's item preview so its main button carries the ready action.
    virtual void RefreshItemPreview() = 0;
};

class IMenu {
public:
    virtual ~IMenu() = default;
    virtual void OpenWindow(const std::string& windowName) = 0;
};

class IAdManager {
public:
    virtual ~IAdManager() = default;
    /// Shows an interstitial if one is ready and its cool-down has passed.
    virtual void LoadInterstitial(std::function<void()> onOpened, std::function<void()> onClosed) = 0;
};

/// The game's one set of cross-scene services: everything that is neither a scene script's
/// Instance nor found in the scene. Owners set their entry when they come up and clear it when
/// they go; SetupGame and the test fixtures start from Reset().
struct GameServices {
    IVehiclePark* Park = nullptr;
    ICarTransfer* CarTransfer = nullptr;
    ISkinTransfer* SkinTransfer = nullptr;
    IGarage* Garage = nullptr;
    IMenu* Menu = nullptr;
    IAdManager* AdManager = nullptr;
    /// The running scene's ragdoll driver as the respawn and the hazards see it (null without one).
    IRespawnDriver* Driver = nullptr;
    /// The car named on the command line (--car): the game controller spawns it as the player's.
    std::string CommandLineCar;

    static GameServices& Get();
    /// Empties every entry.
    static void Reset() { Get() = GameServices{}; }
};

}  // namespace game
