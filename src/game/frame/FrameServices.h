#pragma once
#include <functional>
#include <string>

namespace engine {
class CanvasGroup;
class SceneNode;
}

namespace game {

// The scene loader calls into the garage, menu, transfers and ads. Those register themselves
// here when they exist; an empty slot behaves as the loader's failure handling says.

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

/// Registered instances; each is empty until its owner exists.
struct FrameServices {
    static inline IVehiclePark* Park = nullptr;
    static inline ICarTransfer* CarTransfer = nullptr;
    static inline ISkinTransfer* SkinTransfer = nullptr;
    static inline IGarage* Garage = nullptr;
    static inline IMenu* Menu = nullptr;
    static inline IAdManager* AdManager = nullptr;
};

}  // namespace game
