/*
 * Answers input questions for the game code, choosing the source on each call: a named button or a
 * fallback key, and the mouse or a finger.
 */
#include "game/player/InputHelper.h"

#include "engine/input/InputModule.h"

#include "engine/input/Input.h"
#include "game/vehicle/VehicleSettings.h"

namespace game {

namespace {
bool HasButton(std::string_view name) {
    auto* m = engine::InputModule::Instance();
    // Without an input module no button is found, and the callers fall back to the key.
    return m && m->Bindings().FindButton(name);
}
}  // namespace

bool InputHelper::ButtonHeld(std::string_view button, engine::Key fallback) {
    return HasButton(button) ? engine::Input::GetButton(button) : engine::Input::GetKey(fallback);
}

bool InputHelper::ButtonPressed(std::string_view button, engine::Key fallback) {
    return HasButton(button) ? engine::Input::GetButtonDown(button) : engine::Input::GetKeyDown(fallback);
}

bool InputHelper::EscapeWasPresed() { return engine::Input::GetKeyDown(engine::Key::Escape); }

int InputHelper::GetGamepadNames(std::vector<std::string>& names) {
    names.clear();
    return 0;
}

engine::Vec3 InputHelper::GetAccelerometerData() { return engine::Input::Acceleration(); }

engine::Vec2 InputHelper::GetNearestTouchPosition(const engine::Vec2& pos) {
    // A desktop with a touch screen steers by the finger while one is down.
    if (!VehicleSettings::IsMobilePlatform && engine::Input::TouchCount() == 0) return engine::Input::MousePosition();
    engine::Vec2 best(0);
    float bestSqr = engine::Infinity;
    // Squared distances are enough to find the nearest. On mobile without touches the loop does
    // not run and (0, 0) comes back, which a caller cannot tell from a real touch there.
    for (const auto& t : engine::Input::Touches()) {
        engine::Vec2 d = t.Position - pos;
        float sqr = glm::dot(d, d);
        if (sqr < bestSqr) {
            bestSqr = sqr;
            best = t.Position;
        }
    }
    return best;
}

}  // namespace game
