/*
 * Flies a camera along a smooth curve through the points, then gives the view to the driving
 * camera. OnStart either hands over at once or sets the first pose and starts a timer; OnFrame
 * advances the pose until the timer or the player ends the flight. All these ways out meet in
 * HandOver, whose flag lets the work happen once. Until then the driving camera and touch controls
 * are held off.
 */
#include "game/cameras/PreviewCamera.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneNode.h"
#include "game/cameras/CameraController.h"
#include "game/frame/Extensions.h"
#include "game/hud/MobileUI.h"

namespace game {

namespace {
// At t = 0 this leaves p1 and at t = 1 it leaves p2, so neighbouring segments meet exactly at the
// points.
engine::Vec3 CatmullRom(const engine::Vec3& p0, const engine::Vec3& p1, const engine::Vec3& p2, const engine::Vec3& p3,
                        float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}
}  // namespace

void PreviewCamera::OnStart() {
    _camera.Reset(Node()->GetComponent<engine::Camera>());
    if (SkipIntro || SkipPreview) {
        HandOver();
        return;
    }
    std::erase_if(Points, [](const engine::Ref<engine::SceneNode>& p) { return !p; });
    if (Points.empty() || !_camera) {
        engine::Log::Warning(Node()->Name + ": PreviewCamera needs a camera and flight points; skipping the intro");
        HandOver();
        return;
    }
    _camera->SetEnabled(true);
    engine::Vec3 p;
    engine::Quat q;
    Sample(0, p, q);
    Node()->SetPositionAndRotation(p, q);
    HoldDrivingCamera();
    // This timer ends the flight, not _time; if it fires late, Sample's clamp keeps the view at
    // the last point.
    _timer = Extensions::Timer(this, [this] { HandOver(); }, FlightTime);
}

void PreviewCamera::OnFrame() {
    if (_handedOver) return;
    HoldDrivingCamera();
    if (PlayerCancels()) {
        HandOver();
        return;
    }
    _time += engine::Time::UnscaledDeltaTime();
    engine::Vec3 p;
    engine::Quat q;
    Sample(_time, p, q);
    Node()->SetPositionAndRotation(p, q);
}

void PreviewCamera::HoldDrivingCamera() {
    // The driving camera may be spawned after this script starts: keep it off until the hand-over.
    if (!_drivingCamera)
        if (CameraController* cc = CameraController::Instance()) _drivingCamera = cc->MainCamera;
    if (_drivingCamera) _drivingCamera->SetEnabled(false);
    // Only controls that are active get recorded, so ones hidden by other code stay hidden unless
    // passed to ShowAtHandOver.
    if (!_hiddenControls)
        if (MobileUI* controls = MobileUI::Instance(); controls && controls->Node()->ActiveSelf()) {
            _hiddenControls.Reset(controls->Node());
            _hiddenControls->SetActive(false);
        }
}

void PreviewCamera::ShowAtHandOver(engine::SceneNode* controls) {
    if (!controls) return;
    if (_handedOver) controls->SetActive(true);
    else _hiddenControls.Reset(controls);
}

bool PreviewCamera::PlayerCancels() const {
    for (const auto& t : engine::Input::Touches())
        if (t.Phase == engine::TouchPhase::Began) return true;
    return engine::Input::GetMouseButton(0) || engine::Input::AnyKeyDown();
}

void PreviewCamera::HandOver() {
    if (_handedOver) return;
    _handedOver = true;
    StopRoutine(_timer);
    if (_camera) _camera->SetEnabled(false);
    // Looked up again because a skipped intro gets here without HoldDrivingCamera having run.
    if (!_drivingCamera)
        if (CameraController* cc = CameraController::Instance()) _drivingCamera = cc->MainCamera;
    if (_drivingCamera) _drivingCamera->SetEnabled(true);
    if (_hiddenControls) _hiddenControls->SetActive(true);
}

void PreviewCamera::Sample(float t, engine::Vec3& position, engine::Quat& rotation) const {
    std::vector<const engine::SceneNode*> pts;
    for (const auto& p : Points)
        if (p) pts.push_back(p.Get());
    if (pts.empty()) {
        position = Node()->Position();
        rotation = Node()->Rotation();
        return;
    }
    const int segments = static_cast<int>(pts.size()) - 1;
    // One point leaves no segment to fly, and a zero FlightTime would divide by zero.
    if (segments == 0 || FlightTime <= 0) {
        position = pts.back()->Position();
        rotation = pts.back()->Rotation();
        return;
    }
    // With 4 points and 8 s, t = 3 gives u = 1.125: segment 1, f = 0.125. At t = 8, u is 3 and the
    // min keeps i at 2 with f = 1, the last point.
    const float u = std::clamp(t / FlightTime, 0.0f, 1.0f) * static_cast<float>(segments);
    const int i = std::min(static_cast<int>(u), segments - 1);
    const float f = u - static_cast<float>(i);
    // Clamping the index repeats the end points where the curve needs a neighbour beyond them.
    auto at = [&](int k) { return pts[static_cast<size_t>(std::clamp(k, 0, segments))]->Position(); };
    position = CatmullRom(at(i - 1), at(i), at(i + 1), at(i + 2), f);
    // Eased turns between the key rotations, so the view settles on each point of interest.
    const float s = f * f * (3 - 2 * f);
    rotation = engine::math::Slerp(pts[static_cast<size_t>(i)]->Rotation(), pts[static_cast<size_t>(i) + 1]->Rotation(), s);
}

}  // namespace game
