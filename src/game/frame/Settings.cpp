#include "game/frame/Settings.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/data/SceneLoader.h"

namespace game {

namespace {
std::string g_folder = "assets/settings";
std::optional<SettingsRoot> g_root;

template <class T>
void Read(const nlohmann::json& j, const char* key, T& out) {
    if (j.contains(key)) out = j.at(key).get<T>();
}

SettingsRoot LoadRoot() {
    SettingsRoot root;
    root.GameSettings = std::make_shared<struct GameSettings>();
    root.ResourcesSettings = std::make_shared<struct ResourcesSettings>();
    std::string path = g_folder + "/Settings.json";
    // A FIFO or a device in the file's place is refused, not waited on or read without end.
    auto file = engine::ReadWholeFile(path, engine::limits::AssetJsonBytes);
    auto parsed = file.Ok() ? engine::SceneLoader::ParseJson(file.Data, "Settings: " + path)
                            : engine::Result<engine::Json>(engine::Fail("Settings: " + path + " " + file.Error));
    if (!parsed) {
        engine::Log::Error(parsed.Error() + "; using defaults");
        return root;
    }
    try {
        const nlohmann::json& j = parsed.Value();
        if (j.contains("GameSettings")) {
            const auto& g = j["GameSettings"];
            int ms = 0;
            Read(g, "EnumMeasurementSystem", ms);
            root.GameSettings->EnumMeasurementSystem = ms == 1 ? MeasurementSystem::Mile : MeasurementSystem::KM;
            int layer = root.GameSettings->LayerForAiDetection;
            Read(g, "LayerForAiDetection", layer);
            root.GameSettings->LayerForAiDetection = Layer{layer};
            Read(g, "AvailableVehicles", root.GameSettings->AvailableVehicles);
        }
        if (j.contains("ResourcesSettings")) {
            const auto& r = j["ResourcesSettings"];
            Read(r, "PlayerControllerTemplate", root.ResourcesSettings->PlayerControllerTemplate);
            Read(r, "PlayerControllerTemplate_ForMobile", root.ResourcesSettings->PlayerControllerTemplate_ForMobile);
            Read(r, "MainCameraTemplate", root.ResourcesSettings->MainCameraTemplate);
            Read(r, "DefaultGroundDetection", root.ResourcesSettings->DefaultGroundDetection);
        }
    } catch (const std::exception& e) {
        engine::Log::Error("Settings: " + path + ": " + e.what() + "; using defaults");
    }
    // The vehicle code reads its own copy of the shared settings.
    VehicleSettings::EnumMeasurementSystem = root.GameSettings->EnumMeasurementSystem;
    VehicleSettings::LayerForAiDetection = root.GameSettings->LayerForAiDetection;
    VehicleSettings::IsMobilePlatform = GameSettings::IsMobilePlatform();
    return root;
}
}  // namespace

bool GameSettings::IsMobilePlatform() {
#if defined(__ANDROID__)
    return true;
#else
    return false;
#endif
}

SettingsRoot& B::Settings() {
    if (!g_root) g_root = LoadRoot();
    return *g_root;
}

void B::SetResourceFolder(std::string folder) {
    g_folder = std::move(folder);
    // Loaded now, not on first use: a car built before anything asked for the settings took the
    // AI sensor layer from whatever an earlier load had left (0 in a fresh process).
    g_root = LoadRoot();
}

void B::Reset() { g_root.reset(); }

}  // namespace game
