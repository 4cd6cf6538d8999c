/*
 * Each frame turns the joystick's two axes into pressed or released flags on the driver; a value
 * of exactly 0.25 or -0.25 still counts as released.
 */
#include "game/driver/RagdollDriverMobileInput.h"

#include "game/driver/RagdollDriver.h"

namespace game {

void RagdollDriverMobileInput::OnStart() { _driver.Reset(RagdollDriver::Instance()); }

void RagdollDriverMobileInput::OnFrame() {
    if (!_driver) _driver.Reset(RagdollDriver::Instance());
    if (!_driver) return;
    _driver->PressForwardButton(Joystick.y > DeadZone);
    _driver->PressBackButton(Joystick.y < -DeadZone);
    _driver->PressRightButton(Joystick.x > DeadZone);
    _driver->PressLeftButton(Joystick.x < -DeadZone);
}

}  // namespace game
