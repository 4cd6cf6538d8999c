/*
 * Passes stunt texts and progress to the HUD popup and keeps a copy of what was last accepted.
 * Show asks the popup first and stores the texts only if it agrees, so a refused call leaves the
 * previous ones readable. Progress has no such check and is stored each time.
 */
#include "game/modes/StuntPopup.h"

#include "game/hazards/RespawnManager.h"
#include "game/hud/Popup.h"
#include "game/main/GameServices.h"
#include "platform/Localizer.h"

namespace game {

namespace {
struct Shown {
    std::string title, value;
    float progress = 0;
};
// Built on first use and shared by all callers, since the class has only static methods.
Shown& Last() {
    static Shown s;
    return s;
}
}  // namespace

bool StuntPopup::Show(const std::string& title, const std::string& value, float appearSpeed, float autoHideSeconds,
                      bool ignoreDriver) {
    if (Popup* popup = Popup::Instance()) {
        if (!popup->ShowPopup(title, value, appearSpeed, autoHideSeconds, ignoreDriver)) return false;
    } else {
        // No HUD in the scene (tests, tools): the same refusal rule, nothing drawn.
        IRespawnDriver* driver = GameServices::Get().Driver;
        if (!ignoreDriver && driver && driver->DriverIsKicked()) return false;
    }
    Last().title = title;
    Last().value = value;
    return true;
}

void StuntPopup::Progress(float fill) {
    Last().progress = fill;
    if (Popup* popup = Popup::Instance()) popup->ChangeProgressBar(fill);
}

void StuntPopup::Clear() {
    // Ignores the driver's state, so the texts can be cleared while he is out of the car.
    if (Popup* popup = Popup::Instance()) popup->ShowPopup("", "", 9999, 0, true);
    Last().title.clear();
    Last().value.clear();
    Last().progress = 0;
}

const std::string& StuntPopup::LastTitle() { return Last().title; }
const std::string& StuntPopup::LastValue() { return Last().value; }
float StuntPopup::LastProgress() { return Last().progress; }
// Touches only the remembered values; unlike Clear, it leaves the popup as it is.
void StuntPopup::Reset() { Last() = Shown{}; }

std::string StuntTerm(const std::string& key) {
    auto* loc = platform::Localizer::Instance();
    return loc ? loc->Localize(key) : key;
}

}  // namespace game
