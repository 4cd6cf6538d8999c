#pragma once

namespace game {

/// Speed display unit.
enum class MeasurementSystem { KM = 0, Mile = 1 };

/// The shared game settings the vehicle code reads. The frame copies them in from the settings
/// asset when it loads it; the defaults are what a scene without settings gets.
struct VehicleSettings {
    static MeasurementSystem EnumMeasurementSystem;  ///< unit of SpeedInHour
    static int LayerForAiDetection;                  ///< layer of the AI sensor box, 0..31
    static bool IsMobilePlatform;                    ///< touch controls instead of mouse and keys
};

}  // namespace game
