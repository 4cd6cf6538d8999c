#pragma once

namespace game {

/// Speed display unit.
enum class MeasurementSystem { KM = 0, Mile = 1 };

/// The shared game settings the vehicle code reads. The frame copies them in from the settings
/// asset when it loads it; the defaults are what a scene without settings gets.
struct VehicleSettings {
    static inline MeasurementSystem EnumMeasurementSystem = MeasurementSystem::KM;  ///< unit of SpeedInHour
    static inline int LayerForAiDetection = 0;  ///< layer of the AI sensor box, 0..31
    static inline bool IsMobilePlatform = false;  ///< touch controls instead of mouse and keys
};

}  // namespace game
