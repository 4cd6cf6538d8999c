#pragma once
#include <string>

namespace game {

/// The stunt watchers' way to the HUD's info popup (Popup): it remembers the last text shown, and in
/// a scene without a HUD keeps the popup's refusal rule (nothing while the driver is out of the car,
/// unless ignoreDriver).
class StuntPopup {
public:
    /// Shows title and value; false (nothing shown) while the driver has been kicked out.
    static bool Show(const std::string& title, const std::string& value, float appearSpeed, float autoHideSeconds,
                     bool ignoreDriver);
    /// The bar under the value, 0..1.
    static void Progress(float fill);
    /// Clears the popup (respawn).
    static void Clear();

    static const std::string& LastTitle();
    static const std::string& LastValue();
    static float LastProgress();
    /// Forgets the last texts (a new game setup, tests).
    static void Reset();
};

/// The localized title of a stunt ("crash", "fly", "drift", "record").
std::string StuntTerm(const std::string& key);

}  // namespace game
