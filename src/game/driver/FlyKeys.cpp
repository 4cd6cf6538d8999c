#include "game/driver/FlyKeys.h"

#include "engine/input/Input.h"
#include "game/driver/RagdollDriver.h"

namespace game {

namespace {
bool Held(engine::Key a, engine::Key b) { return engine::Input::GetKey(a) || engine::Input::GetKey(b); }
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
    apply(Held(Key::A, Key::LeftArrow), _left, [&](bool p) { driver->PressLeftButton(p); });
    apply(Held(Key::D, Key::RightArrow), _right, [&](bool p) { driver->PressRightButton(p); });
    apply(Held(Key::W, Key::UpArrow), _forward, [&](bool p) { driver->PressForwardButton(p); });
    apply(Held(Key::S, Key::DownArrow), _back, [&](bool p) { driver->PressBackButton(p); });
}

}  // namespace game
