/*
 * Binds a camera rig to a vehicle and places the camera as the active preset asks. Initialize
 * snaps the rig to the vehicle, finds or creates a camera and applies the stored preset at once;
 * later view changes and trailer hitches glide there in a coroutine instead. Both ways write
 * LocalCameraPos and RayDistance, from which the per-frame obstacle check works. The followed
 * point is cached per frame, so code that moves or swaps the vehicle must clear CurrentFrame
 * before asking for it. The physics step supplies the smoothed speed change for the push-back.
 */
#include "game/cameras/CameraController.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Instantiate.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneNode.h"
#include "game/frame/Settings.h"
#include "game/vehicle/CarController.h"
#include "game/player/CarControllerInput.h"
#include "game/vehicle/Trailer.h"
#include "game/vehicle/VehicleController.h"
#include "platform/PlainPrefs.h"

namespace game {

using engine::Quat;
using engine::SceneNode;
using engine::Vec3;

CameraController::CameraController() = default;
CameraController::~CameraController() = default;

CameraPreset* CameraController::ActivePreset() {
    // Covers both the -1 held before creation and an empty list. The result points into
    // CameraPresets, so it must not be kept across a change of that vector.
    if (ActivePresetIndex < 0 || ActivePresetIndex >= static_cast<int>(CameraPresets.size())) return nullptr;
    return &CameraPresets[static_cast<size_t>(ActivePresetIndex)];
}

const CameraPreset* CameraController::ActivePreset() const {
    return const_cast<CameraController*>(this)->ActivePreset();
}

std::string CameraController::PresetKey() const { return "CameraIndex" + std::to_string(PlayerIndex); }

void CameraController::OnCreated() {
    s_instance.Reset(this);
    if (!HorizontalRotation || !VerticalRotation || !CameraParentNode)
        engine::Log::Error("CameraController: rig nodes are not set");
    for (auto& preset : CameraPresets) preset.Init();
    ActivePresetIndex = 0;
    ApplyActivePreset(true);
}

void CameraController::OnStart() {
    InitializePlayer::OnStart();
    // This connection lasts until destruction, while the trailer and reset connections belong to
    // one vehicle and are renewed at each binding.
    if (UserControl) _changeViewConnection = UserControl->OnChangeViewAction.AddListener([this] { SetNextCamera(); });
}

void CameraController::OnDestroyed() {
    _changeViewConnection.Disconnect();
    _trailerConnection.Disconnect();
    _resetConnection.Disconnect();
    // A camera created later may have taken the instance over, and destroying this one must not
    // clear it.
    if (s_instance == this) s_instance.Reset();
}

bool CameraController::Initialize(VehicleController* vehicle) {
    // Dropped before the base class binds, so that even a failed binding leaves no listener on the
    // former vehicle.
    _trailerConnection.Disconnect();
    _resetConnection.Disconnect();
    if (!InitializePlayer::Initialize(vehicle)) return false;
    CarController* car = Car.Get();
    if (!car) return IsInitialized;

    // The cached point may belong to the previous vehicle in this same frame; without this the rig
    // would be placed there.
    CurrentFrame = -1;
    _trailerConnection = car->OnConnectTrailer.AddListener([this] { SoftMoveCamera(); });
    _resetConnection = vehicle->AfterResetVehicleAction.AddListener([this] { OnVehicleReset(); });
    // Start the push-back from the car's own speed, or a car bound while moving jolts the camera.
    PrevCarSpeed = vehicle->CurrentSpeed;
    CarSpeedDelta = 0;

    ResetOrbit();
    Node()->SetPosition(TargetPoint());
    Node()->SetRotation(vehicle->Node()->Rotation());

    TakeMainCamera();

    int stored = 0;
    if (auto* prefs = platform::PlainPrefs::Instance()) stored = prefs->GetInt(PresetKey(), 0);
    // A stored index from a longer preset list falls back to the first view.
    ActivePresetIndex = stored >= 0 && stored < static_cast<int>(CameraPresets.size()) ? stored : 0;
    ApplyActivePreset(true);
    return true;
}

void CameraController::Uninitialize() {
    _trailerConnection.Disconnect();
    _resetConnection.Disconnect();
    // The frame update changes the field of view continually, so the value recorded at binding is
    // given back here, and only if one was recorded.
    if (MainCamera && _hasPreInitializedFov) MainCamera->FieldOfView = PreInitializedFOV;
    InitializePlayer::Uninitialize();
}

void CameraController::TakeMainCamera() {
    // Tries the assigned camera, the engine's main one, then one found by its tag, and creates one
    // from the template only when all three fail.
    if (!MainCamera) MainCamera.Reset(engine::Camera::Main());
    if (!MainCamera) {
        for (engine::Camera* camera : engine::Camera::AllCameras(true))
            if (camera->Node() && camera->Node()->Tag == "MainCamera") {
                MainCamera.Reset(camera);
                break;
            }
    }
    if (!MainCamera) {
        const std::string& key = B::ResourcesSettings().MainCameraTemplate;
        auto tpl = engine::AssetDatabase::Load<SceneNode>(key);
        if (!tpl) {
            engine::Log::Error("Main camera template \"" + key + "\" cannot be loaded: " + tpl.Error());
        } else {
            SceneNode* parent = CameraParentNode ? CameraParentNode.Get() : Node();
            if (SceneNode* node = engine::Instantiate(*tpl.Value(), parent)) {
                node->Tag = "MainCamera";
                // The template's own offset is discarded because the placement is to come from
                // CameraParentNode alone.
                node->SetLocalPosition(Vec3(0));
                node->SetLocalRotation(Quat(1, 0, 0, 0));
                MainCamera.Reset(node->GetComponentInChildren<engine::Camera>(true));
                if (!MainCamera) engine::Log::Error("Main camera template \"" + key + "\" has no Camera");
            }
        }
    }
    if (MainCamera) {
        PreInitializedFOV = MainCamera->FieldOfView;
        _hasPreInitializedFov = true;
    }
}

void CameraController::ResetOrbit() {
    // Targets and nodes are cleared together; a target left over would make the frame update turn
    // the nodes back to it.
    TargetHorizontalRotation = 0;
    TargetVerticalRotation = 0;
    if (HorizontalRotation) HorizontalRotation->SetLocalRotation(Quat(1, 0, 0, 0));
    if (VerticalRotation) VerticalRotation->SetLocalRotation(Quat(1, 0, 0, 0));
}

float CameraController::TargetSize() const {
    VehicleController* vehicle = Vehicle.Get();
    if (!vehicle) return 0;
    // Presets scale their placement by this size: a car of 4.5 with a trailer measuring 6 counts
    // as 10.5, which is why a hitch triggers a new glide.
    float size = vehicle->Size;
    // A trailer counts when it carries a vehicle base of its own (its measured size).
    if (CarController* car = Car.Get())
        if (Trailer* trailer = car->ConnectedTrailer.Get())
            if (auto* body = trailer->Node()->GetComponent<VehicleController>()) size += body->Size;
    return size;
}

// With false this only moves past views that do not fit the car, leaving the motion to the glide.
// With true it also stops a glide and places the camera in this call.
void CameraController::ApplyActivePreset(bool fastCameraRotation) {
    CameraPreset* preset = ActivePreset();
    if (!preset) return;
    VehicleController* vehicle = Vehicle.Get();
    if (preset->IsFirstPerson && vehicle && !vehicle->FirstPersonCameraPos) {
        // Bounded, so a list where no view fits this car ends instead of recursing forever.
        if (_skipDepth < static_cast<int>(CameraPresets.size())) {
            // SetNextCamera leads back here through SoftMoveCamera, and the depth counts these
            // nested calls. With three presets at most three skips nest before the warning.
            ++_skipDepth;
            SetNextCamera();
            --_skipDepth;
            return;
        }
        engine::Log::Warning("CameraController: no camera preset fits the car");
    }
    if (!fastCameraRotation) return;

    // The glide would pull the camera back from the placement set here.
    StopRoutine(_softMove);
    if (preset->EnableRotation) ResetOrbit();
    if (!CameraParentNode) return;
    if (preset->IsFirstPerson) {
        CameraParentNode->SetLocalPosition(Vec3(0));
        CameraParentNode->SetLocalRotation(Quat(1, 0, 0, 0));
        // A reach of zero keeps the obstacle check from casting a ray in cockpit views, since the
        // ray begins 0.2 m out.
        RayDistance = 0;
        LocalCameraPos = Vec3(0);
    } else {
        float size = TargetSize();
        LocalCameraPos = preset->LocalPositionForSize(size);
        CameraParentNode->SetLocalPosition(LocalCameraPos);
        CameraParentNode->SetLocalRotation(preset->LocalRotationForSize(size));
        RayDistance = glm::length(LocalCameraPos);
    }
}

void CameraController::SetNextCamera() {
    if (CameraPresets.empty()) return;
    // Wraps round: with three presets 2 is followed by 0. The value -1 also leads to 0.
    ActivePresetIndex = engine::math::Repeat(ActivePresetIndex + 1, static_cast<int>(CameraPresets.size()));
    // The cockpit view shifts this node sideways for the lean, and the outside views set only its
    // rotation, so the shift would otherwise stay.
    LimitedHorizontalRotation = 0;
    if (HorizontalRotation) HorizontalRotation->SetLocalPosition(Vec3(0));
    if (auto* prefs = platform::PlainPrefs::Instance()) prefs->SetInt(PresetKey(), ActivePresetIndex);
    SoftMoveCamera(true);
}

void CameraController::SoftMoveCamera(bool needCheckObstacles) {
    // May advance ActivePresetIndex, so it has to run before the preset is read. When skips have
    // nested, each returning level stops the glide and starts it anew towards the preset finally
    // chosen.
    ApplyActivePreset(false);
    StopRoutine(_softMove);
    // An unbound camera is switched off; binding places it with a fast reset.
    if (!CameraParentNode || !ActivePreset() || !Node()->ActiveInHierarchy()) return;
    _softMove = StartRoutine(SoftMoveRoutine(needCheckObstacles));
}

// The preset pointer is used only before the first suspension; the targets are copies, so the
// glide does not depend on the list afterwards.
engine::TimedRoutine CameraController::SoftMoveRoutine(bool needCheckObstacles) {
    const CameraPreset* preset = ActivePreset();
    float size = TargetSize();
    const Vec3 targetPosition = preset->LocalPositionForSize(size);
    const Quat targetRotation = preset->LocalRotationForSize(size);
    // The glide keeps its own pose: obstacles and push-back move the node, not the glide.
    Vec3 position = CameraParentNode->LocalPosition();
    Quat rotation = CameraParentNode->LocalRotation();
    while (CameraParentNode) {
        // Covers a share of the remaining way: at speed 5 and 0.02 s per frame a tenth of it, so 1
        // m becomes 0.9 m. The clamp stops a long frame from overshooting.
        float step = engine::math::Clamp01(engine::Time::DeltaTime() * ChangeCameraSpeed);
        Vec3 nextPosition = position + (targetPosition - position) * step;
        Quat nextRotation = engine::math::Slerp(rotation, targetRotation, step);
        // A step too small for float precision counts as arrived: far from the root the last
        // 0.00001 m can be below one float step, and the glide would never end.
        const bool stalled = step > 0;  // a paused glide is waiting, not stuck
        bool positionDone = glm::length(targetPosition - position) <= 0.00001f || (stalled && nextPosition == position);
        // |dot|: q and -q are the same turn, and the slerp may settle on either.
        bool rotationDone = std::fabs(glm::dot(rotation, targetRotation)) > 0.999999f ||
                            (stalled && nextRotation == rotation);
        if (positionDone && rotationDone) {
            LocalCameraPos = targetPosition;
            CameraParentNode->SetLocalPosition(targetPosition);
            CameraParentNode->SetLocalRotation(targetRotation);
            RayDistance = glm::length(targetPosition) + DistanceToObstacle;
            break;
        }
        position = nextPosition;
        rotation = nextRotation;
        CameraParentNode->SetLocalPosition(position);
        CameraParentNode->SetLocalRotation(rotation);
        LocalCameraPos = position;
        RayDistance = glm::length(position) + DistanceToObstacle;
        // The frame update leaves obstacles and push-back alone while a glide runs, so both are
        // done here, in the same order.
        bool moved = needCheckObstacles && CheckObstacles();
        if (!moved) ApplyGForceOffset();
        co_await engine::EndOfFrame();
    }
}

void CameraController::OnVehicleReset() {
    CurrentFrame = -1;  // the car has just moved
    Node()->SetPosition(TargetPoint());
    const CameraPreset* preset = ActivePreset();
    // An orbit the player is still holding survives the reset; otherwise the view snaps back to
    // the preset.
    if (preset && preset->EnableRotation && !RotatedByHand()) ApplyActivePreset(true);
}

// Worked out once per frame and then reused, so all callers in a frame see the same point. Without
// a vehicle or its body the rig stays where it is.
Vec3 CameraController::TargetPoint() {
    int64_t frame = engine::Time::FrameCount();
    if (CurrentFrame == frame) return _targetPoint;
    CurrentFrame = frame;
    VehicleController* vehicle = Vehicle.Get();
    const CameraPreset* preset = ActivePreset();
    if (!vehicle || !vehicle->RB())
        _targetPoint = Node()->Position();
    else if (preset && preset->IsFirstPerson && vehicle->FirstPersonCameraPos)
        _targetPoint = vehicle->FirstPersonCameraPos->Position();
    else
        _targetPoint = vehicle->Node()->TransformPoint(vehicle->Bounds.Center);
    return _targetPoint;
}

void CameraController::OnPhysicsStep() {
    VehicleController* vehicle = Vehicle.Get();
    if (!vehicle) return;
    const CameraPreset* preset = ActivePreset();
    float share = preset ? engine::math::Clamp01(preset->GForceLerp) : 0.0f;
    // Moves a share of the way to the latest change: with 0.1, a jump of 1 m/s gives 0.1 and a
    // steady step after it 0.09. Without a preset the share is 0 and the value is kept.
    CarSpeedDelta += ((vehicle->CurrentSpeed - PrevCarSpeed) - CarSpeedDelta) * share;
    PrevCarSpeed = vehicle->CurrentSpeed;
}

}  // namespace game
