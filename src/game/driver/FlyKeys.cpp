#include "game/driver/FlyKeys.h"

#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "game/driver/RagdollDriver.h"

namespace game {

namespace {
// The flight is steered with the driving keys (the player's rebound ones): one side of an axis.
bool Held(const char* axis, int side, engine::Key a, engine::Key b) {
    auto* m = engine::InputModule::Instance();
    if (m && m->Bindings().FindAxis(axis)) return engine::Input::GetAxisRaw(axis) * static_cast<float>(side) >= 0.5f;
    return engine::Input::GetKey(a) || engine::Input::GetKey(b);
}
}  // namespace

void FlyKeys::OnFrame() {
    RagdollDriver* driver = RagdollDriver::Instance();
    if (!driver || !driver->IsKicked()) return;
    using engine::Key;
    // Only changes are passed on, so the on-screen buttons keep working beside the keys.
    auto apply = [](bool now, bool& was, auto press) {
        if (now != was) press(now);
        was = now;
    };
    apply(Held("Horizontal", -1, Key::A, Key::LeftArrow), _left, [&](bool p) { driver->PressLeftButton(p); });
    apply(Held("Horizontal", 1, Key::D, Key::RightArrow), _right, [&](bool p) { driver->PressRightButton(p); });
    apply(Held("Vertical", 1, Key::W, Key::UpArrow), _forward, [&](bool p) { driver->PressForwardButton(p); });
    apply(Held("Vertical", -1, Key::S, Key::DownArrow), _back, [&](bool p) { driver->PressBackButton(p); });
}

}  // namespace game
