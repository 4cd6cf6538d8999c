#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/frame/Layer.h"
#include "game/vehicle/VehicleSettings.h"

namespace game {

/// Shared game settings (designer data in assets/settings/Settings.json).
struct GameSettings {
    MeasurementSystem EnumMeasurementSystem = MeasurementSystem::KM;
    Layer LayerForAiDetection{10};
    /// Vehicle templates (asset names) for car cycling and spawning when a scene has no car.
    std::vector<std::string> AvailableVehicles;
    /// True on phones and tablets; the desktop build is false.
    static bool IsMobilePlatform();
};

/// Templates the frame spawns on demand (asset names of templates).
struct ResourcesSettings {
    std::string PlayerControllerTemplate;
    std::string PlayerControllerTemplate_ForMobile;
    std::string MainCameraTemplate;
    std::string DefaultGroundDetection;
};

struct SettingsRoot {
    std::shared_ptr<game::GameSettings> GameSettings;
    std::shared_ptr<game::ResourcesSettings> ResourcesSettings;
};

/// Static access to the settings, loaded from the resources by the name "Settings" on first use.
class B {
public:
    static SettingsRoot& Settings();
    static game::GameSettings& GameSettings() { return *Settings().GameSettings; }
    static game::ResourcesSettings& ResourcesSettings() { return *Settings().ResourcesSettings; }
    /// Folder the "Settings" resource is read from (default: the assets' settings folder). Reads it
    /// at once: the vehicle code's copies (VehicleSettings) are read without asking for the settings.
    static void SetResourceFolder(std::string folder);
    /// Forgets the loaded settings (tests).
    static void Reset();
};

}  // namespace game
