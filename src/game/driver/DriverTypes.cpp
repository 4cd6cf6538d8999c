/*
 * Describes the driver scripts to the type registry, pairing a name string with each listed type,
 * field and operation. RegisterDriverTypes hands every type a builder function that lists what it
 * exposes; members left out here are not reachable through these names. The engine headers are
 * included because script headers such as FlyInput.h only forward-declare the types their
 * references point to.
 */
#include "game/driver/DriverTypes.h"

#include "engine/anim/OrbitCamera.h"
#include "engine/audio/AudioClip.h"
#include "engine/data/EventBinding.h"
#include "engine/data/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/driver/DriverIK.h"
#include "game/driver/FlyInput.h"
#include "game/driver/FlyKeys.h"
#include "game/driver/HoldButton.h"
#include "game/driver/KickMomentum.h"
#include "game/driver/PhysicSimulation.h"
#include "game/driver/PhysicsEvents.h"
#include "game/driver/PhysicsSwitch.h"
#include "game/driver/RagdollDriver.h"
#include "game/driver/RagdollDriverMobileInput.h"
#include "game/driver/SeatDriver.h"

namespace game {

// The strings are separate from the C++ identifiers: renaming a member changes only the member
// pointer, and the registered name stays until its string is edited too.
void RegisterDriverTypes() {
    using engine::TypeBuilder;
    // The angle limit is absent because MaxAngle is a compile-time constant. OnAngleSelected is an
    // event but is listed as a field, while MarkKickPressed is an operation, taking true on press
    // and false on release.
    WP_REGISTER_COMPONENT(FlyInput, "FlyInput", [](TypeBuilder<FlyInput>& t) {
        t.Field("BarFillImage", &FlyInput::BarFillImage);
        t.Field("FlyControlsCanvas", &FlyInput::FlyControlsCanvas);
        t.Field("KickBarCanvas", &FlyInput::KickBarCanvas);
        t.Field("DriverObject", &FlyInput::DriverObject);
        t.Field("Speed", &FlyInput::Speed);
        // May stay empty: FlyInput::Create then looks for the canvas above BarFillImage.
        t.Field("UsedCanvas", &FlyInput::UsedCanvas);
        t.Field("OnAngleSelected", &FlyInput::OnAngleSelected);
        t.Operation("MarkKickPressed", &FlyInput::MarkKickPressed);
    });
    WP_REGISTER_COMPONENT(RagdollDriver, "RagdollDriver", [](TypeBuilder<RagdollDriver>& t) {
        t.Field("OrbitCamera", &RagdollDriver::OrbitCamera);
        t.Field("HitSounds", &RagdollDriver::HitSounds);
        t.Field("ManKickSounds", &RagdollDriver::ManKickSounds);
        t.Field("WomanKickSounds", &RagdollDriver::WomanKickSounds);
        t.Field("KickSounds", &RagdollDriver::KickSounds);
        t.Field("FlyTime", &RagdollDriver::FlyTime);
        t.Field("ForwardPower", &RagdollDriver::ForwardPower);
        t.Field("UpPower", &RagdollDriver::UpPower);
        t.Field("RightPower", &RagdollDriver::RightPower);
        t.Field("LeftPower", &RagdollDriver::LeftPower);
        t.Field("FwdButtonPower", &RagdollDriver::FwdButtonPower);
        t.Field("BackButtonPower", &RagdollDriver::BackButtonPower);
        t.Field("CarSpeedForNormalThrow", &RagdollDriver::CarSpeedForNormalThrow);
        t.Field("MenSkins", &RagdollDriver::MenSkins);
        t.Field("WomenSkins", &RagdollDriver::WomenSkins);
        t.Field("NeedInverseDirections", &RagdollDriver::NeedInverseDirections);
        // The four steering operations are the same calls FlyKeys makes, each with true when a key
        // goes down and false when it comes up, so buttons and keys share one path into the
        // driver.
        t.Operation("PressLeftButton", &RagdollDriver::PressLeftButton);
        t.Operation("PressRightButton", &RagdollDriver::PressRightButton);
        t.Operation("PressForwardButton", &RagdollDriver::PressForwardButton);
        t.Operation("PressBackButton", &RagdollDriver::PressBackButton);
        t.Operation("KickDriver", &RagdollDriver::KickDriver);
        t.Operation("DisableDrag", &RagdollDriver::DisableDrag);
        t.Operation("EnableDriverColliders", &RagdollDriver::EnableDriverColliders);
    });
    WP_REGISTER_COMPONENT(RagdollDriverMobileInput, "RagdollDriverMobileInput",
                          [](TypeBuilder<RagdollDriverMobileInput>&) {});
    // Only the car's anchors and the Mixamo offsets are exposed. The goals on the skin, such as
    // LeftHandTarget, are left out because GetRig fills them at run time and a value entered
    // beforehand would be replaced.
    WP_REGISTER_COMPONENT(DriverIK, "DriverIK", [](TypeBuilder<DriverIK>& t) {
        t.Field("LeftHandHintOnWheel", &DriverIK::LeftHandHintOnWheel);
        t.Field("RightHandHintOnWheel", &DriverIK::RightHandHintOnWheel);
        t.Field("LeftHandTargetOnWheel", &DriverIK::LeftHandTargetOnWheel);
        t.Field("RightHandTargetOnWheel", &DriverIK::RightHandTargetOnWheel);
        t.Field("LeftLegHintVehicle", &DriverIK::LeftLegHintVehicle);
        t.Field("LeftLegTargetVehicle", &DriverIK::LeftLegTargetVehicle);
        t.Field("MixamoLeftHandTargetOffset", &DriverIK::MixamoLeftHandTargetOffset);
        t.Field("MixamoRightHandTargetOffset", &DriverIK::MixamoRightHandTargetOffset);
        t.Field("MixamoLeftLegTargetOffset", &DriverIK::MixamoLeftLegTargetOffset);
    });
    WP_REGISTER_COMPONENT(PhysicsEvents, "PhysicsEvents", [](TypeBuilder<PhysicsEvents>& t) {
        t.Field("CheckForPlayerTrigger", &PhysicsEvents::CheckForPlayerTrigger);
    });
    WP_REGISTER_COMPONENT(PhysicsSwitch, "PhysicsSwitch", [](TypeBuilder<PhysicsSwitch>& t) {
        t.Field("EnablePhysics", &PhysicsSwitch::EnablePhysics);
    });
    WP_REGISTER_COMPONENT(PhysicSimulation, "PhysicSimulation", [](TypeBuilder<PhysicSimulation>&) {});
    WP_REGISTER_COMPONENT(SeatDriver, "SeatDriver", [](TypeBuilder<SeatDriver>& t) {
        t.Field("Skin", &SeatDriver::Skin);
        t.Field("SeatPosition", &SeatDriver::SeatPosition);
        t.Field("FeetPosition", &SeatDriver::FeetPosition);
        t.Field("LaunchPosition", &SeatDriver::LaunchPosition);
    });
    // OnHeld carries a bool, true on the first press and false on the last release, which fits
    // operations such as MarkKickPressed that take the pressed state.
    WP_REGISTER_COMPONENT(HoldButton, "HoldButton", [](TypeBuilder<HoldButton>& t) {
        t.Field("OnHeld", &HoldButton::OnHeld);
    });
    // Share is the factor applied to the car's velocity before it is added to each limb, so 0 adds
    // nothing and 1 adds all of it.
    WP_REGISTER_COMPONENT(KickMomentum, "KickMomentum", [](TypeBuilder<KickMomentum>& t) {
        t.Field("Share", &KickMomentum::Share);
    });
    // The builder is empty because the only state FlyKeys has is the private record of which keys
    // were down last frame.
    WP_REGISTER_COMPONENT(FlyKeys, "FlyKeys", [](TypeBuilder<FlyKeys>&) {});
}

}  // namespace game
