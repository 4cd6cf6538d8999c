#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class SceneNode;
}

namespace game {

/// The look the player gave a car in the garage (paint or vinyl with its finish, rim design, rim
/// colour with its finish, glass tint), read back from the save where no garage visit carried it:
/// a drive started with --car NAME. The item references are the menu scene's own, so a car looks
/// as it did on the stand.
struct SavedLook {
    /// The chosen item of each window, empty where the save holds no choice for the car.
    std::string Paint, Vinyl, PaintFinish, WheelDesign, WheelColor, WheelFinish, GlassTint;

    /// The save's choices for the car named `car`.
    static SavedLook Load(const std::string& car);
    bool Empty() const { return Paint.empty() && Vinyl.empty() && WheelDesign.empty() && WheelColor.empty() && GlassTint.empty(); }

    /// Dresses `car` in this look, each renderer with its own material copies (another car in the
    /// same paint keeps its finish). A choice the menu no longer offers is skipped with a warning.
    void ApplyTo(engine::SceneNode* car) const;

    /// What the last ApplyTo put on the player's car, for --report ({} when none).
    static nlohmann::json Report();
    static void ResetReport();
};

}  // namespace game
