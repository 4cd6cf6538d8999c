/*
 * Tells the scene-data registry which members of the camera types can be set or called by name.
 * RegisterCameraTypes is the entry point: it registers the vehicle and frame types, then the
 * camera types. Each description pairs a data name with a member pointer. The two long
 * descriptions are the functions DescribePreset and DescribeController, while the shorter ones are
 * lambdas written at the registration itself.
 */
#include "game/cameras/CameraTypes.h"

#include "engine/data/TypeRegistry.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/player/CarControllerInput.h"
#include "game/cameras/CameraController.h"
#include "game/cameras/CameraPreset.h"
#include "game/cameras/CameraRotator.h"
#include "game/cameras/MoveRB.h"
#include "game/cameras/PreviewCamera.h"
#include "game/cameras/RenderOnSide.h"
#include "game/cameras/RotateCanvasToPlayer.h"
#include "game/cameras/RotateGO.h"
#include "game/cameras/ShredderCamera.h"
#include "game/frame/FrameTypes.h"
#include "game/vehicle/VehicleTypes.h"

namespace game {

namespace {
// The string is the name used in data, and the member pointer supplies the type and the place to
// store the value. Renaming a C++ member is harmless to data as long as its string stays. A new
// CameraPreset member needs its own line here before data can set it by name.
void DescribePreset(engine::TypeBuilder<CameraPreset>& t) {
    t.Field("PresetName", &CameraPreset::PresetName);
    t.Field("IsFirstPerson", &CameraPreset::IsFirstPerson);
    t.Field("CheckObstacles", &CameraPreset::CheckObstacles);
    t.Field("LookingBackLimitAngle", &CameraPreset::LookingBackLimitAngle);
    t.Field("LookingBackXOffset", &CameraPreset::LookingBackXOffset);
    // Before Init these two references carry the placement; afterwards they are empty and the
    // baked poses at the end of this list carry it, which is why both forms are described.
    t.Field("MinCameraLocalPosition", &CameraPreset::MinCameraLocalPosition);
    t.Field("MaxCameraLocalPosition", &CameraPreset::MaxCameraLocalPosition);
    t.Field("MinTargetVehicleSize", &CameraPreset::MinTargetVehicleSize);
    t.Field("MaxTargetVehicleSize", &CameraPreset::MaxTargetVehicleSize);
    t.Field("VelocityMultiplier", &CameraPreset::VelocityMultiplier);
    t.Field("EnableGForceOffset", &CameraPreset::EnableGForceOffset);
    t.Field("AccelerationGForceMultiplier", &CameraPreset::AccelerationGForceMultiplier);
    t.Field("BrakeGForceMultiplier", &CameraPreset::BrakeGForceMultiplier);
    t.Field("GForceLerp", &CameraPreset::GForceLerp);
    t.Field("EnableRotation", &CameraPreset::EnableRotation);
    t.Field("OnlyYRotation", &CameraPreset::OnlyYRotation);
    t.Field("MinVerticalAngle", &CameraPreset::MinVerticalAngle);
    t.Field("MaxVerticalAngle", &CameraPreset::MaxVerticalAngle);
    t.Field("SetRotationSpeed", &CameraPreset::SetRotationSpeed);
    t.Field("AdditionalRotationMultiplier", &CameraPreset::AdditionalRotationMultiplier);
    t.Field("StandardFOV", &CameraPreset::StandardFOV);
    t.Field("BoostFOV", &CameraPreset::BoostFOV);
    t.Field("SpeedFOVOffset", &CameraPreset::SpeedFOVOffset);
    t.Field("ChangeFovSpeed", &CameraPreset::ChangeFovSpeed);
    t.Field("SplitScreenFOVMultiplayer", &CameraPreset::SplitScreenFOVMultiplayer);
    t.Field("EnableShake", &CameraPreset::EnableShake);
    t.Field("ShakeCameraRadius", &CameraPreset::ShakeCameraRadius);
    t.Field("ShakeSpeed", &CameraPreset::ShakeSpeed);
    t.Field("MinSpeedForStartShake", &CameraPreset::MinSpeedForStartShake);
    t.Field("MaxSpeedForMaxShake", &CameraPreset::MaxSpeedForMaxShake);
    // Baked values travel with clones of a rig that has already removed its markers.
    t.Field("GetMinLocalPosition", &CameraPreset::GetMinLocalPosition);
    // Init overwrites the min pair when there is a min marker, and the max pair when there is
    // either marker. Poses set directly in data therefore last only where no marker replaces them.
    // A first-person preset leaves all four values alone.
    t.Field("GetMinLocalRotation", &CameraPreset::GetMinLocalRotation);
    t.Field("GetMaxLocalPosition", &CameraPreset::GetMaxLocalPosition);
    t.Field("GetMaxLocalRotation", &CameraPreset::GetMaxLocalRotation);
}

void DescribeController(engine::TypeBuilder<CameraController>& t) {
    t.Base<InitializePlayer>();
    t.Field("UserControl", &CameraController::UserControl);
    t.Field("CameraPresets", &CameraController::CameraPresets);
    t.Field("HorizontalRotation", &CameraController::HorizontalRotation);
    t.Field("VerticalRotation", &CameraController::VerticalRotation);
    t.Field("CameraParentNode", &CameraController::CameraParentNode);
    t.Field("MainCamera", &CameraController::MainCamera);
    t.Field("ChangeCameraSpeed", &CameraController::ChangeCameraSpeed);
    // The data name repeats the member's spelling, so scene data has to spell it the same way.
    t.Field("DellayAfterMouseMove", &CameraController::DellayAfterMouseMove);
    t.Field("ObstacleMask", &CameraController::ObstacleMask);
    t.Field("DistanceToObstacle", &CameraController::DistanceToObstacle);
    t.Field("CameraRectSize", &CameraController::CameraRectSize);
    t.Field("CameraRectPosP1", &CameraController::CameraRectPosP1);
    t.Field("CameraRectPosP2", &CameraController::CameraRectPosP2);
    t.Field("PlayerIndex", &CameraController::PlayerIndex);
    t.Operation("SetNextCamera", &CameraController::SetNextCamera);
    // The cast picks the overload that takes no arguments; with several overloads, the bare member
    // name would not tell the compiler which one is meant.
    t.Operation("SoftMoveCamera", static_cast<void (CameraController::*)()>(&CameraController::SoftMoveCamera));
}
}  // namespace

void RegisterCameraTypes() {
    // Vehicle and frame types go in first, so they are already registered when the camera
    // descriptions are added.
    RegisterVehicleTypes();
    RegisterFrameTypes();
    // CameraPreset is a plain struct with no scene node of its own, so it is registered as a
    // record, unlike the components below.
    WP_REGISTER_RECORD(CameraPreset, "CameraPreset", DescribePreset);
    WP_REGISTER_COMPONENT(CameraController, "CameraController", DescribeController);
    using engine::TypeBuilder;
    // SkipIntro is left out because it is a static switch shared by all previews, set from the
    // command line and not per scene. SkipPreview is its counterpart for a single preview.
    WP_REGISTER_COMPONENT(PreviewCamera, "PreviewCamera", [](TypeBuilder<PreviewCamera>& t) {
        t.Field("Points", &PreviewCamera::Points);
        t.Field("FlightTime", &PreviewCamera::FlightTime);
        t.Field("SkipPreview", &PreviewCamera::SkipPreview);
        // HandOver ignores repeated calls, so calling it by name after the flight has ended
        // changes nothing.
        t.Operation("HandOver", &PreviewCamera::HandOver);
    });
    WP_REGISTER_COMPONENT(ShredderCamera, "ShredderCamera", [](TypeBuilder<ShredderCamera>& t) {
        t.Field("Camera", &ShredderCamera::Camera);
        t.Operation("CustomDisable", &ShredderCamera::CustomDisable);
    });
    WP_REGISTER_COMPONENT(RotateCanvasToPlayer, "RotateCanvasToPlayer",
                          [](TypeBuilder<RotateCanvasToPlayer>& t) { t.Field("Cameras", &RotateCanvasToPlayer::Cameras); });
    WP_REGISTER_COMPONENT(RenderOnSide, "RenderOnSide",
                          [](TypeBuilder<RenderOnSide>& t) { t.Field("StaticImage", &RenderOnSide::StaticImage); });
    // Speed defaults to 0, so the node stands still until data sets a value.
    WP_REGISTER_COMPONENT(CameraRotator, "CameraRotator", [](TypeBuilder<CameraRotator>& t) { t.Field("Speed", &CameraRotator::Speed); });
    WP_REGISTER_COMPONENT(RotateGO, "RotateGO", [](TypeBuilder<RotateGO>& t) { t.Field("Speed", &RotateGO::Speed); });
    // The global end points and the current target are public members too, but OnStart computes
    // them, so a value from data would be overwritten. RB may stay empty in data: OnStart then
    // looks for a rigid body on the same node.
    WP_REGISTER_COMPONENT(MoveRB, "MoveRB", [](TypeBuilder<MoveRB>& t) {
        t.Field("StartPosition", &MoveRB::StartPosition);
        t.Field("EndPosition", &MoveRB::EndPosition);
        t.Field("Speed", &MoveRB::Speed);
        t.Field("UseRBMovePosition", &MoveRB::UseRBMovePosition);
        t.Field("RB", &MoveRB::RB);
    });
}

}  // namespace game
