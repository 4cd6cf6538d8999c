/*
 * Plays back the recorded drive and runs a photo mode, both over a stopped game. OnFrame opens and
 * closes them and reads their keys; OnAfterFrame places the camera. Opening calls BeginHold, which
 * stops the game, and leaving calls EndHold. Photo mode can also lie over an open replay: it then
 * shares the replay's hold and returns to the replay when closed. While neither is open, the
 * component watches the drive for a crash or a thrown driver and shows a hint naming the replay
 * key.
 */
#include "game/replay/ReplayView.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <ctime>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/replay/ReplaySystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/driver/RagdollDriver.h"
#include "game/frame/Extensions.h"
#include "game/hazards/VehicleHealth.h"
#include "game/hud/Pause.h"
#include "game/menu/ControlBindings.h"
#include "game/player/PlayerController.h"
#include "game/vehicle/CarController.h"
#include "platform/SaveFolder.h"

namespace game {

namespace {
const char* CameraName(ReplayView::CameraMode m) {
    switch (m) {
        case ReplayView::CameraMode::Driving: return "Driving camera";
        case ReplayView::CameraMode::Orbit: return "Orbit";
        case ReplayView::CameraMode::Free: return "Free camera";
        default: return "Trackside";
    }
}

// Minutes, two-digit seconds and tenths, cut off and not rounded: 75.48 s has 75 whole seconds and
// 4 tenths, which gives "1:15.4".
std::string Clock(double s) {
    int whole = static_cast<int>(s);
    int tenths = static_cast<int>((s - whole) * 10);
    return std::to_string(whole / 60) + ":" + (whole % 60 < 10 ? "0" : "") + std::to_string(whole % 60) + "." +
           std::to_string(tenths);
}

std::string OneDecimal(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    return buf;
}

/// "2026-12-24_10-31-05", local time, safe in any file system.
std::string Stamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d_%H-%M-%S", &tm);
    return buf;
}

/// Scene names are ours, but keep a file name to letters, digits and dashes whatever they become.
std::string SafeName(const std::string& s) {
    std::string out;
    // Other characters become underscores, so "Test Track-1" turns into "Test_Track-1". The cast
    // is needed because isalnum is undefined for negative char values.
    for (char c : s) out += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_';
    return out.empty() ? "scene" : out;
}

// Builds the rotation that looks from one point to another, with yaw measured from +Z toward +X: a
// target straight along +X gives a yaw of 90 degrees.
engine::Quat LookRotation(const engine::Vec3& from, const engine::Vec3& to, float rollDegrees = 0) {
    engine::Vec3 d = to - from;
    // Points this close have no usable direction, and normalizing a zero vector would give NaN;
    // the identity rotation is returned instead.
    if (glm::length(d) < 1e-4f) return engine::Quat(1, 0, 0, 0);
    d = glm::normalize(d);
    float yaw = glm::degrees(std::atan2(d.x, d.z));
    // Pitch is negative when looking up: a unit direction with y = 0.5 gives -30 degrees. The
    // clamp keeps a rounding error just past 1 from making asin return NaN.
    float pitch = -glm::degrees(std::asin(std::clamp(d.y, -1.0f, 1.0f)));
    return engine::math::Euler({pitch, yaw, rollDegrees});
}
}  // namespace

void ReplayView::OnStart() {}

void ReplayView::OnDestroyed() {
    // Exposure and the lens blur belong to the renderer, which outlives the scene.
    if (auto* r = engine::RenderModule::Instance(); r && _photo) r->Environment.Exposure = _exposureBefore;
    if (_photo) ApplyDepthOfField(false);
}

void ReplayView::ApplyDepthOfField(bool on) {
    auto* r = engine::RenderModule::Instance();
    if (!r) return;
    // Passing true is not enough to switch the blur on: the player's own setting must be on too.
    // Distance and strength are written in either case.
    r->DepthOfField.Enabled = on && PhotoDepthOfField;
    r->DepthOfField.FocusDistance = PhotoFocus;
    r->DepthOfField.Strength = PhotoBlur;
}

void ReplayView::FocusOnTarget() {
    engine::Vec3 p;
    engine::Quat q;
    if (!TargetPose(p, q)) return;
    // Aims above the target's origin, with a smaller lift for the driver than for the car.
    engine::Vec3 aim = p + engine::Vec3(0, _targetDriver ? 0.2f : 0.6f, 0);
    engine::Vec3 forward = engine::math::Euler({_freePitch, _freeYaw, 0}) * engine::math::Forward;
    // Along the view, as the depth buffer measures it; a car behind the camera leaves the focus alone.
    float along = glm::dot(aim - _freePos, forward);
    if (along > 0.5f) PhotoFocus = std::min(along, 500.0f);
}

// Stays true for the rest of the frame in which the hold ended, so the key press that closed the
// view is not also taken by the game.
bool ReplayView::HoldsKeys() const { return _open || _photo || _closedFrame == engine::Time::FrameCount(); }

void ReplayView::HideOtherCanvases(bool hide) {
    if (!hide) {
        // The list holds only canvases that were enabled when hidden, so one the game had already
        // switched off stays off.
        for (auto& c : _hiddenCanvases)
            if (c) c->SetEnabled(true);
        _hiddenCanvases.clear();
        return;
    }
    // A filled list means the canvases are already hidden, as when photo mode opens over a replay.
    // Collecting again would only add to the list that the closing call restores.
    if (!_hiddenCanvases.empty()) return;
    // Key hints and the dashboard live on canvases of their own; the picture is the car's.
    if (auto* e = engine::Engine::Instance())
        for (auto* c : e->FindObjectsOfType<engine::Canvas>())
            if (c->Enabled() && (!_barRoot || c->Node() != _barRoot.Get())) {
                c->SetEnabled(false);
                _hiddenCanvases.emplace_back(c);
            }
}

bool ReplayView::BeginHold() {
    // The replay stops the game the way the pause screen does (time, sound, game keys) and puts
    // the pause screen aside; leaving gives back exactly what was there.
    Pause* pause = Pause::Instance();
    // The two flags record what this hold changed, and EndHold undoes just that. If the player had
    // already paused, _pausedByUs stays false and the game remains paused after the replay.
    _pausedByUs = false;
    _hidPause = false;
    if (pause) {
        if (!pause->IsPaused()) {
            pause->ShowPause(true);
            _pausedByUs = true;
        }
        if (engine::CanvasGroup* g = pause->Group()) {
            Extensions::SmoothDisappear(g, 6);
            _hidPause = true;
        }
    } else {
        engine::Time::SetTimeScale(0);
    }
    return true;
}

void ReplayView::EndHold() {
    HideOtherCanvases(false);
    Pause* pause = Pause::Instance();
    if (pause) {
        // Either the pause is ended, if this view started it, or the player's own pause screen
        // fades back in.
        if (_pausedByUs) pause->ShowPause(false);
        else if (_hidPause)
            if (engine::CanvasGroup* g = pause->Group()) Extensions::SmoothAppear(g, 6);
    }
    // Read by HoldsKeys to keep the keys for the remainder of this frame.
    _closedFrame = engine::Time::FrameCount();
}

bool ReplayView::Open() {
    if (_open) return true;
    auto* sys = engine::ReplaySystem::Instance();
    if (!sys) {
        engine::Log::Error("ReplayView: no replay system");
        return false;
    }
    // Photo mode on its own has its own hold, which must end before the replay takes a new one;
    // otherwise the flags of the first hold would be overwritten.
    if (_photo) ClosePhoto();
    if (sys->Recorder().FrameCount() == 0) {
        SetNotice("Nothing recorded yet");
        return false;
    }
    BeginHold();
    // The hold is taken before the recording is opened, so a failure here has to give it back.
    if (!sys->OpenLive()) {
        EndHold();
        return false;
    }
    _open = true;
    // Drops a hint still on screen, so that it does not return after the replay closes.
    _hintUntil = -1;
    auto& p = sys->Player();
    // Starts shortly before the end, where the moment just driven is: with 60 s recorded and
    // StartBeforeEnd at 10, playback begins at 50 s. A recording shorter than that starts at 0.
    p.Seek(std::max(0.0, p.Duration() - StartBeforeEnd));
    p.Paused = false;
    p.Speed = 1;
    BuildTrackside();
    // Comes after _open is set, because ShowBar chooses the visible buttons by it.
    ShowBar(true);
    return true;
}

bool ReplayView::OpenSaved(engine::ReplayBuffer buffer) {
    auto* sys = engine::ReplaySystem::Instance();
    if (!sys) return false;
    // Closes the running replay first, which ends its hold before a new one begins.
    if (_open) Close();
    BeginHold();
    if (!sys->OpenSaved(std::move(buffer))) {
        EndHold();
        engine::Log::Error("ReplayView: the replay holds no frames");
        return false;
    }
    _open = true;
    sys->Player().Seek(0);
    BuildTrackside();
    ShowBar(true);
    return true;
}

void ReplayView::Close() {
    // Photo mode goes first while _open is still true, so it only steps back to the replay, and
    // the hold is ended once, below.
    if (_photo) ClosePhoto();
    if (!_open) return;
    _open = false;
    if (auto* sys = engine::ReplaySystem::Instance()) sys->Close();
    ShowBar(false);
    EndHold();
}

void ReplayView::TogglePlay() {
    auto* sys = engine::ReplaySystem::Instance();
    if (!_open || !sys) return;
    auto& p = sys->Player();
    if (p.Paused && p.Time() >= p.Duration()) p.Seek(0);  // play again from the start
    p.Paused = !p.Paused;
}

void ReplayView::SetSpeed(float speed) {
    if (auto* sys = engine::ReplaySystem::Instance()) sys->Player().Speed = speed;
}

void ReplayView::CycleSpeed() {
    auto* sys = engine::ReplaySystem::Instance();
    if (!sys) return;
    float s = sys->Player().Speed;
    // Steps 1, 0.5, 0.25 and back to 1. The limits lie halfway between the steps, so exact float
    // equality is not needed and a speed set elsewhere still finds a next step.
    SetSpeed(s > 0.75f ? 0.5f : s > 0.375f ? 0.25f : 1.0f);
}

// Modes outside the range are clamped to the first or last one, so a number from a caller cannot
// make an invalid mode.
void ReplayView::SetCamera(int mode) {
    _camera = static_cast<CameraMode>(std::clamp(mode, 0, CameraModeCount - 1));
    // The free camera takes over from the view on screen, so switching to it does not jump.
    if (_camera == CameraMode::Free) StartFreeFromCurrent();
    // Forgets the current trackside spot, so that camera picks the nearest one when it next runs.
    _trackSpot = -1;
}

void ReplayView::CycleCamera() { SetCamera((static_cast<int>(_camera) + 1) % CameraModeCount); }

void ReplayView::ToggleTarget() { _targetDriver = !_targetDriver; }

void ReplayView::Scrub(float seconds) {
    auto* sys = engine::ReplaySystem::Instance();
    if (!_open || !sys) return;
    sys->Player().Seek(sys->Player().Time() + seconds);
}

void ReplayView::SaveReplay() {
    auto* sys = engine::ReplaySystem::Instance();
    auto folder = platform::SaveFolder::Ensure();
    if (!sys || !folder) {
        SetNotice("No save folder: the replay was not saved");
        return;
    }
    namespace fs = std::filesystem;
    fs::path dir = fs::path(*folder) / ReplayFolder;
    std::error_code ec;
    // The error_code form does not throw, and ec is not checked here.
    fs::create_directories(dir, ec);
    std::string scene = sys->Recorder().Buffer().SceneName;
    fs::path file = dir / (Stamp() + "_" + SafeName(scene) + ".wpreplay");
    std::string error;
    if (sys->SaveLive(file.string(), error)) {
        SetNotice("Replay saved: " + file.filename().string());
        engine::Log::Info("Replay saved to " + file.string());
    } else {
        SetNotice("Replay not saved: " + error);
        engine::Log::Error("Replay not saved: " + error);
    }
}

void ReplayView::OpenPhoto() {
    if (_photo) return;
    // An open replay already holds the game, so a second hold is taken only when photo mode starts
    // from the drive.
    if (!_open) BeginHold();
    _photo = true;
    // Must be read before UpdateCamera starts writing PhotoExposure to the renderer; ClosePhoto
    // and OnDestroyed put this value back.
    if (auto* r = engine::RenderModule::Instance()) _exposureBefore = r->Environment.Exposure;
    PhotoExposure = _exposureBefore;
    PhotoRoll = 0;
    if (engine::Camera* cam = engine::Camera::Main()) PhotoFieldOfView = cam->FieldOfView;
    StartFreeFromCurrent();
    // Each photo session starts with the focus following the target, whatever the player chose in
    // the last one.
    _focusFollows = true;
    FocusOnTarget();
    ShowBar(true);
}

void ReplayView::ClosePhoto() {
    if (!_photo) return;
    _photo = false;
    if (auto* r = engine::RenderModule::Instance()) r->Environment.Exposure = _exposureBefore;
    ApplyDepthOfField(false);
    if (auto* sys = engine::ReplaySystem::Instance(); sys && !_open) sys->ClearView();
    if (!_open) {
        ShowBar(false);
        EndHold();
    } else {
        // The replay goes on underneath: the free camera picks up where the photo camera stood,
        // and the bar changes back to the replay buttons.
        StartFreeFromCurrent();
        ShowBar(true);
    }
}

void ReplayView::Capture(int scale) {
    if (!_photo) return;
    auto* render = engine::RenderModule::Instance();
    auto folder = platform::SaveFolder::Ensure();
    if (!render || !folder) {
        SetNotice("No save folder: the photo was not saved");
        return;
    }
    namespace fs = std::filesystem;
    fs::path dir = fs::path(*folder) / PhotoFolder;
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::string scene = engine::Engine::Instance() && engine::Engine::Instance()->ActiveScene()
                            ? engine::Engine::Instance()->ActiveScene()->Name
                            : "scene";
    fs::path file = dir / (Stamp() + "_" + SafeName(scene) + (scale > 1 ? "_2x" : "") + ".png");
    // The bar steps aside for the frame that is captured.
    if (_barGroup) _barGroup->Alpha = 0;
    render->RequestCapture(file.string(), std::clamp(scale, 1, 2));
    _captureScale = scale;
    SetNotice("Photo saved: " + file.filename().string());
}

void ReplayView::SetNotice(const std::string& text) {
    _notice = text;
    // Counted in real time, because game time stands still while the view is open.
    _noticeUntil = engine::Time::RealtimeSinceStartup() + 3;
}

engine::SceneNode* ReplayView::Target() const {
    // The driver is followed only when there is a ragdoll with hips; otherwise the choice falls
    // back to the player's car, and without a car to null.
    if (_targetDriver)
        if (RagdollDriver* d = RagdollDriver::Instance(); d && d->Hips()) return d->Hips();
    if (PlayerController* pc = PlayerController::Instance())
        if (CarController* car = pc->Car.Get()) return car->Node();
    return nullptr;
}

// Finds where the target is in the picture being shown: its recorded pose while a replay is open,
// else its place in the scene. Returns false only when there is no target.
bool ReplayView::TargetPose(engine::Vec3& p, engine::Quat& q) {
    engine::SceneNode* t = Target();
    if (!t) return false;
    auto* sys = engine::ReplaySystem::Instance();
    if (sys && sys->Player().IsOpen()) {
        auto& player = sys->Player();
        if (player.WorldPose(t, p, q)) return true;
        // The ragdoll's physics bones are not drawn, so not recorded: follow the drawn part that
        // sits nearest to it now (the body that rides on those bones).
        if (!_proxy || _proxyFor.Get() != t) {
            // Cleared before the search, so that a search that finds nothing does not leave the
            // previous target's part in use. A part once found is kept until the target changes;
            // without one, the search runs again on the next call.
            _proxy.Reset();
            _proxyFor.Reset(t);
            // Nothing farther than 1.5 m is accepted. The limit shrinks with each closer part, so
            // the nearest one remains at the end.
            float best = 1.5f;
            const engine::Vec3 at = t->Position();
            for (uint32_t i = 0; player.Buffer() && i < player.Buffer()->Slots.size(); ++i)
                if (engine::SceneNode* n = player.SlotNode(i); n && n->GetComponent<engine::MeshRenderer>())
                    if (float d = glm::length(n->Position() - at); d < best) {
                        best = d;
                        _proxy.Reset(n);
                    }
        }
        if (_proxy && player.WorldPose(_proxy.Get(), p, q)) return true;
    }
    p = t->Position();
    q = t->Rotation();
    return true;
}

void ReplayView::BuildTrackside() {
    // Spots beside the car's recorded path, about every 35 m, that the cameras cut between.
    _trackSpots.clear();
    _trackSpot = -1;
    auto* sys = engine::ReplaySystem::Instance();
    engine::SceneNode* t = Target();
    if (!sys || !t) return;
    auto& p = sys->Player();
    // The loop below moves the playback position to sample the path; it is put back at the end, or
    // playback would start from the last sample.
    const double keep = p.Time();
    // So far away that the first usable sample passes the distance test and gets a spot.
    engine::Vec3 last(1e9f);
    float side = 1;
    // Samples every quarter second. On a straight at 40 m/s the car moves 10 m per sample, so the
    // 35 m limit is first passed after four samples and the spots lie 40 m apart.
    for (double s = 0; s <= p.Duration(); s += 0.25) {
        p.Seek(s);
        engine::Vec3 pos;
        engine::Quat rot;
        // Times at which the target has no recorded pose give no spot.
        if (!p.WorldPose(t, pos, rot)) continue;
        if (glm::length(pos - last) < 35) continue;
        engine::Vec3 fwd = rot * engine::math::Forward;
        // The small offset keeps the vector from being zero when the car points straight up or
        // down, where the cross product vanishes and normalize would give NaN.
        engine::Vec3 right = glm::normalize(glm::cross(engine::math::Up, fwd) + engine::Vec3(1e-4f, 0, 0));
        // Ahead of the car and off to one side, alternating, so each cut shows it coming past.
        _trackSpots.push_back(pos + fwd * 14.0f + right * (9.0f * side) + engine::Vec3(0, 2.2f, 0));
        side = -side;
        last = pos;
    }
    p.Seek(keep);
}

void ReplayView::StartFreeFromCurrent() {
    engine::Camera* cam = engine::Camera::Main();
    if (!cam || !cam->Node()) return;
    // From what is on screen: the replay's own camera, the recorded driving camera, or the live one.
    engine::Vec3 pos = cam->Node()->Position();
    engine::Quat rot = cam->Node()->Rotation();
    auto* sys = engine::ReplaySystem::Instance();
    // The view last set by this class comes first, then the recorded pose of the main camera, then
    // its place in the scene.
    if (_hasLastView) {
        pos = _lastViewPos;
        rot = _lastViewRot;
    } else if (sys && sys->Player().IsOpen()) {
        sys->Player().WorldPose(cam->Node(), pos, rot);
    }
    _freePos = pos;
    engine::Vec3 e = engine::math::EulerAngles(rot);
    // Brings the angle into -180 to 180, so 350 becomes -10. Without this the clamp to 89 degrees
    // in UpdateCamera would turn a slight look upward into a steep look down.
    _freePitch = e.x > 180 ? e.x - 360 : e.x;
    _freeYaw = e.y;
    // The kept view is used once; the next SetView call stores a new one.
    _hasLastView = false;
}

void ReplayView::SetView(engine::Camera* cam, const engine::Vec3& pos, const engine::Quat& rot, float fov) {
    if (auto* sys = engine::ReplaySystem::Instance()) sys->SetView(cam, pos, rot, fov);
    // Remembered so that a free camera started later can begin from this picture.
    _lastViewPos = pos;
    _lastViewRot = rot;
    _hasLastView = true;
}

void ReplayView::HandleKeys() {
    using engine::Input;
    using engine::Key;
    using engine::PadButton;
    auto pad = [](PadButton b) { return Input::GetPadButton(b); };
    auto button = [](const char* name) { return Input::GetButtonDown(name); };
    // Leaves one level at a time: photo mode first, then the replay below it. Returning at once
    // keeps other keys of this frame from acting on a view that has just closed.
    if (Input::GetKeyDown(Key::Escape) || Input::GetKeyDown(Key::Backspace)) {
        if (_photo) ClosePhoto();
        else Close();
        return;
    }
    // The pad's back button closes a frame later: the game it gives back must not see the press
    // (it is the driver's kick).
    if (button("ReplayClose")) {
        _closeNextFrame = true;
        return;
    }
    if (_open && !_photo) {
        if (Input::GetKeyDown(Key::Space) || button("ReplayPlay")) TogglePlay();
        if (button("ReplaySpeed")) CycleSpeed();
        if (Input::GetKeyDown(Key::Alpha1)) SetSpeed(1);
        if (Input::GetKeyDown(Key::Alpha2)) SetSpeed(0.5f);
        if (Input::GetKeyDown(Key::Alpha3)) SetSpeed(0.25f);
        if (Input::GetKeyDown(Key::C) || Input::GetButtonDown("ReplayCamera")) CycleCamera();
        if (Input::GetKeyDown(Key::T)) ToggleTarget();
        if (Input::GetKeyDown(Key::F5)) SaveReplay();
        if (Input::GetKeyDown(Key::P)) OpenPhoto();
        // Unscaled, because the hold stops game time and a scaled step would be zero.
        float dt = engine::Time::UnscaledDeltaTime();
        // Held arrows (or the shoulders) scrub 2 s of replay per second; a tap moves a tenth.
        if (Input::GetKeyDown(Key::LeftArrow)) Scrub(-0.1f);
        if (Input::GetKeyDown(Key::RightArrow)) Scrub(0.1f);
        if (Input::GetKey(Key::LeftArrow) || pad(PadButton::LeftShoulder)) Scrub(-2 * dt);
        if (Input::GetKey(Key::RightArrow) || pad(PadButton::RightShoulder)) Scrub(2 * dt);
    }
    if (_photo) {
        if (Input::GetKeyDown(Key::Enter)) Capture(Input::GetKey(Key::LeftShift) ? 2 : 1);
        if (button("PhotoCapture")) Capture(1);
        if (Input::GetKeyDown(Key::F)) ToggleDepthOfField();
        float dt = engine::Time::UnscaledDeltaTime();
        // Focus doubles or halves each second held; the blur goes from none to full in two.
        float focus = (Input::GetKey(Key::UpArrow) || pad(PadButton::DpadUp) ? 1.0f : 0.0f) -
                      (Input::GetKey(Key::DownArrow) || pad(PadButton::DpadDown) ? 1.0f : 0.0f);
        float blur = (Input::GetKey(Key::RightArrow) || pad(PadButton::DpadRight) ? 1.0f : 0.0f) -
                     (Input::GetKey(Key::LeftArrow) || pad(PadButton::DpadLeft) ? 1.0f : 0.0f);
        // Until the player sets it, the focus stays on the car as the camera moves.
        if (focus != 0) _focusFollows = false;
        if (Input::GetKeyDown(Key::G)) _focusFollows = true;
        // Multiplying by a power of two makes the change independent of the frame rate: held for
        // one second from 10 m, the frame factors multiply to 2 and the focus ends at 20 m. Equal
        // key time also feels alike near and far.
        PhotoFocus = std::clamp(PhotoFocus * std::exp2(focus * dt), 0.3f, 500.0f);
        PhotoBlur = std::clamp(PhotoBlur + blur * 0.5f * dt, 0.0f, 1.0f);
        if (Input::GetKey(Key::Z)) PhotoRoll -= 30 * dt;
        if (Input::GetKey(Key::X)) PhotoRoll += 30 * dt;
        if (Input::GetKey(Key::Minus)) PhotoExposure = std::max(0.1f, PhotoExposure - dt);
        if (Input::GetKey(Key::Equals)) PhotoExposure = std::min(4.0f, PhotoExposure + dt);
        float wheel = Input::MouseScrollDelta().y;
        // Scrolling up narrows the view by 3 degrees a step, from 60 to 57 for example, within
        // limits of 10 and 110.
        PhotoFieldOfView = std::clamp(PhotoFieldOfView - wheel * 3, 10.0f, 110.0f);
    }
}

void ReplayView::OnFrame() {
    // A replay from the command line opens once the scene has spawned its cars.
    if (auto* sys = engine::ReplaySystem::Instance(); sys && sys->Pending && ++_framesSinceStart > 3) {
        engine::ReplayBuffer b = std::move(*sys->Pending);
        // Emptied before opening, so a replay that cannot be opened is not tried again on every
        // frame.
        sys->Pending.reset();
        OpenSaved(std::move(b));
    }
    // Carries out the close that the pad's button asked for in the previous frame, before any keys
    // are read.
    if (_closeNextFrame) {
        _closeNextFrame = false;
        if (_photo) ClosePhoto();
        else Close();
    }
    if (!_open && !_photo) {
        // Moments are watched only during the drive itself, not while a replay or photo mode shows
        // the scene.
        WatchForMoments();
        // The replay key works while driving and over the pause screen.
        if (engine::Input::GetButtonDown("Replay")) Open();
        else if (engine::Input::GetButtonDown("PhotoMode")) OpenPhoto();
        if (_noticeText) UpdateBar();
        UpdateHint();
        return;
    }
    HandleKeys();
    UpdateBar();
    UpdateHint();
}

void ReplayView::OnAfterFrame() {
    if (_captureScale > 0 && _barGroup) {
        // The captured frame is drawn; the bar comes back.
        _captureScale = 0;
        _barGroup->Alpha = 1;
    }
    if (_open || _photo) UpdateCamera();
}

void ReplayView::UpdateCamera() {
    auto* sys = engine::ReplaySystem::Instance();
    engine::Camera* cam = engine::Camera::Main();
    if (!sys || !cam) return;
    float dt = engine::Time::UnscaledDeltaTime();
    using engine::Input;
    using engine::Key;
    // Mouse movement is already an amount per frame, so it is not multiplied by time: 100 units
    // turn the view 15 degrees. The stick gives a rate, which the next line turns into at most 120
    // degrees per second for a full deflection.
    engine::Vec2 look = Input::GetMouseButton(1) ? Input::MouseDelta() * 0.15f : engine::Vec2(0);
    look += engine::Vec2(Input::GetPadAxis(engine::PadAxis::RightX), Input::GetPadAxis(engine::PadAxis::RightY)) *
            (120 * dt);
    if (_photo || _camera == CameraMode::Free) {
        _freeYaw += look.x;
        // Stops just short of straight up and down, where yaw and roll would turn about the same
        // axis.
        _freePitch = std::clamp(_freePitch + look.y, -89.0f, 89.0f);
        engine::Quat rot = engine::math::Euler({_freePitch, _freeYaw, _photo ? PhotoRoll : 0});
        engine::Vec3 move(0);
        if (Input::GetKey(Key::W)) move.z += 1;
        if (Input::GetKey(Key::S)) move.z -= 1;
        if (Input::GetKey(Key::D)) move.x += 1;
        if (Input::GetKey(Key::A)) move.x -= 1;
        if (Input::GetKey(Key::E)) move.y += 1;
        if (Input::GetKey(Key::Q)) move.y -= 1;
        move.x += Input::GetPadAxis(engine::PadAxis::LeftX);
        // The stick's Y runs opposite to the W and S keys, hence the minus.
        move.z -= Input::GetPadAxis(engine::PadAxis::LeftY);
        // Left Shift triples the speed only outside photo mode, where the same key selects the
        // double-size capture.
        float speed = FreeSpeed * (Input::GetKey(Key::LeftShift) && !_photo ? 3.0f : 1.0f);
        // Forward and sideways follow the view, while E and Q move along the world's vertical
        // whatever the camera's tilt.
        _freePos += (rot * engine::math::Right * move.x + engine::math::Up * move.y + rot * engine::math::Forward * move.z) *
                    (speed * dt);
        float fov = _photo ? PhotoFieldOfView : cam->FieldOfView;
        SetView(cam, _freePos, rot, fov);
        if (_photo) {
            if (auto* r = engine::RenderModule::Instance()) r->Environment.Exposure = PhotoExposure;
            // After the camera has moved and before the lens values are written, so this frame's
            // blur already uses the new distance.
            if (_focusFollows) FocusOnTarget();
            ApplyDepthOfField(true);
        }
        return;
    }
    engine::Vec3 tp;
    engine::Quat tq;
    // The driving camera needs no target, so the pose is not even asked for. Without a target the
    // other modes fall back to the recorded driving camera as well.
    if (_camera == CameraMode::Driving || !TargetPose(tp, tq)) {
        sys->ClearView();  // the recorded driving camera
        // The picture now comes from the recording, so a free camera started next must begin from
        // the recorded pose and not from an older view.
        _hasLastView = false;
        return;
    }
    engine::Vec3 aim = tp + engine::Vec3(0, _targetDriver ? 0.2f : 0.8f, 0);
    if (_camera == CameraMode::Orbit) {
        // At 12 degrees per second a full turn takes 30 s. Any sideways input replaces the slow
        // turn for that frame.
        _orbitYaw += look.x + (look.x == 0 ? 12 * dt : 0);  // a slow turn when left alone
        _orbitPitch = std::clamp(_orbitPitch + look.y, -5.0f, 80.0f);
        OrbitDistance = std::clamp(OrbitDistance - Input::MouseScrollDelta().y * 0.5f, 2.5f, 30.0f);
        engine::Quat around = engine::math::Euler({_orbitPitch, _orbitYaw, 0});
        // Steps back from the aim point against the view direction, so a positive pitch, which
        // looks down, places the camera above the target.
        engine::Vec3 from = aim - around * engine::math::Forward * OrbitDistance;
        SetView(cam, from, LookRotation(from, aim), 55);
        return;
    }
    // Trackside: the nearest spot to the car; a cut only when the car is well past the current one.
    if (_trackSpots.empty()) {
        sys->ClearView();
        return;
    }
    int best = 0;
    for (int i = 1; i < static_cast<int>(_trackSpots.size()); ++i)
        if (glm::length(_trackSpots[i] - aim) < glm::length(_trackSpots[best] - aim)) best = i;
    // Keeping the current spot within 30 m prevents cuts back and forth when two spots are about
    // equally near. If even the nearest is farther than that, the choice is made anew each frame.
    if (_trackSpot < 0 || glm::length(_trackSpots[_trackSpot] - aim) > 30) _trackSpot = best;
    engine::Vec3 from = _trackSpots[_trackSpot];
    float dist = glm::length(aim - from);
    // Long lens far away, wider close by, so the car keeps about the same size on screen.
    float fov = std::clamp(glm::degrees(2 * std::atan(6.0f / std::max(dist, 1.0f))), 12.0f, 60.0f);
    SetView(cam, from, LookRotation(from, aim), fov);
}

void ReplayView::BuildBar() {
    // Built once, on first use, and then only shown or hidden.
    if (_barRoot) return;
    auto* root = engine::SceneNode::Create("Replay Bar");
    if (!root) return;
    _barRoot.Reset(root);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->SortOrder = 60;  // over the pause screen
    auto* rootRect = root->AddComponent<engine::RectTransform>();
    rootRect->AnchorMin = {0, 0};
    rootRect->AnchorMax = {1, 1};
    rootRect->SizeDelta = {0, 0};
    _barGroup.Reset(root->AddComponent<engine::CanvasGroup>());
    _barGroup->Alpha = 0;
    // Starts invisible and lets clicks through, so the empty canvas does not cover the game's own
    // UI until ShowBar turns it on.
    _barGroup->BlocksRaycasts = false;

    auto widget = [](const std::string& name, engine::SceneNode* parent, engine::Vec2 anchor, engine::Vec2 pos,
                     engine::Vec2 size) {
        auto* rt = engine::RectTransform::Create(name, parent);
        // Both anchors on one point make the size an absolute one, independent of the parent's
        // size.
        rt->AnchorMin = rt->AnchorMax = anchor;
        rt->AnchoredPosition = pos;
        rt->SizeDelta = size;
        return rt;
    };
    auto text = [](engine::SceneNode* n, float size, engine::TextAnchor align) {
        auto* t = n->AddComponent<engine::Text>();
        t->FontSize = size;
        t->Alignment = align;
        t->Color = engine::Color(1, 1, 1, 1);
        t->Wrap = false;
        t->Bold = true;
        return t;
    };
    // A slim strip along the bottom: progress, time and speed, then the buttons.
    auto* strip = widget("Strip", root, {0.5f, 0}, {0, 60}, {1800, 100});
    strip->Node()->AddComponent<engine::Image>()->Color = engine::Color(0.05f, 0.06f, 0.08f, 0.72f);
    auto* track = widget("Track", strip->Node(), {0.5f, 1}, {0, -14}, {1760, 8});
    track->Node()->AddComponent<engine::Image>()->Color = engine::Color(1, 1, 1, 0.25f);
    auto* fill = widget("Fill", track->Node(), {0, 0.5f}, {0, 0}, {0, 8});
    // With the pivot on the left edge the bar grows to the right; UpdateBar sets the width from 0
    // up to the track's 1760.
    fill->Pivot = {0, 0.5f};
    _progressFill.Reset(fill->Node()->AddComponent<engine::Image>());
    _progressFill->Color = engine::Color(0.95f, 0.66f, 0.23f, 1);
    auto* info = widget("Info", strip->Node(), {0, 0.5f}, {300, -10}, {560, 50});
    _barText.Reset(text(info->Node(), 24, engine::TextAnchor::MiddleLeft));
    auto* notice = widget("Notice", root, {0.5f, 0}, {0, 150}, {1400, 50});
    _noticeText.Reset(text(notice->Node(), 30, engine::TextAnchor::MiddleCenter));

    auto button = [&](engine::SceneNode* parent, const std::string& name, const std::string& label, float x,
                      void (ReplayView::*op)()) {
        auto* rt = widget(name, parent, {0.5f, 0.5f}, {x, 0}, {150, 56});
        rt->Node()->AddComponent<engine::Image>()->Color = engine::Color(0.17f, 0.2f, 0.25f, 1);
        auto* b = rt->Node()->AddComponent<engine::Button>();
        // The listener runs long after this helper has returned, so it must hold this and op by
        // value; a reference to op would dangle.
        _clicks.emplace_back(b->OnClick.AddListener([this, op] { (this->*op)(); }));
        auto* lrt = engine::RectTransform::Create("Label", rt->Node());
        lrt->AnchorMin = {0, 0};
        lrt->AnchorMax = {1, 1};
        lrt->SizeDelta = {0, 0};
        text(lrt->Node(), 24, engine::TextAnchor::MiddleCenter)->Content = label;
    };
    auto* replayButtons = widget("Replay Buttons", strip->Node(), {0.5f, 0.5f}, {200, -10}, {1000, 56});
    _replayButtons.Reset(replayButtons->Node());
    // Buttons are 150 wide and stand 160 apart, which leaves gaps of 10; the first at -400 and the
    // last at 400 fit within the row of 1000.
    button(replayButtons->Node(), "Replay Play", "Play/Pause", -400, &ReplayView::TogglePlay);
    button(replayButtons->Node(), "Replay Speed", "Speed", -240, &ReplayView::CycleSpeed);
    button(replayButtons->Node(), "Replay Camera", "Camera", -80, &ReplayView::CycleCamera);
    button(replayButtons->Node(), "Replay Target", "Car/Driver", 80, &ReplayView::ToggleTarget);
    button(replayButtons->Node(), "Replay Photo", "Photo", 240, &ReplayView::OpenPhoto);
    button(replayButtons->Node(), "Replay Save", "Save", 400, &ReplayView::SaveReplay);
    // Lies in the same place as the replay buttons; ShowBar activates one row or the other.
    auto* photoButtons = widget("Photo Buttons", strip->Node(), {0.5f, 0.5f}, {200, -10}, {1000, 56});
    _photoButtons.Reset(photoButtons->Node());
    button(photoButtons->Node(), "Photo Capture", "Capture 1x", 40, &ReplayView::CaptureOne);
    button(photoButtons->Node(), "Photo Capture 2x", "Capture 2x", 200, &ReplayView::CaptureTwo);
    button(photoButtons->Node(), "Photo Close", "Back", 400, &ReplayView::ClosePhoto);
    auto* close = widget("Replay Close", strip->Node(), {1, 0.5f}, {-100, -10}, {150, 56});
    close->Node()->AddComponent<engine::Image>()->Color = engine::Color(0.6f, 0.18f, 0.15f, 1);
    auto* cb = close->Node()->AddComponent<engine::Button>();
    _clicks.emplace_back(cb->OnClick.AddListener([this] {
        // Like Escape, the button leaves photo mode first if it is on, and otherwise the replay.
        if (_photo) ClosePhoto();
        else Close();
    }));
    auto* clrt = engine::RectTransform::Create("Label", close->Node());
    clrt->AnchorMin = {0, 0};
    clrt->AnchorMax = {1, 1};
    clrt->SizeDelta = {0, 0};
    text(clrt->Node(), 24, engine::TextAnchor::MiddleCenter)->Content = "Close";
}

void ReplayView::ShowBar(bool show) {
    // Must precede hiding the canvases: HideOtherCanvases spares the bar by comparing with
    // _barRoot, which is empty until the bar is built.
    BuildBar();
    if (show) HideOtherCanvases(true);
    if (!_barGroup) return;
    _barGroup->Alpha = show ? 1 : 0;
    _barGroup->BlocksRaycasts = show;
    _barGroup->Interactable = show;
    // The rows follow _open and _photo, so callers have to set those flags before they call
    // ShowBar. Hiding does not bring the other canvases back; EndHold does that.
    if (_replayButtons) _replayButtons->SetActive(show && _open && !_photo);
    if (_photoButtons) _photoButtons->SetActive(show && _photo);
    UpdateBar();
}

void ReplayView::UpdateBar() {
    const double now = engine::Time::RealtimeSinceStartup();
    if (_noticeText) {
        _noticeText->Content = now < _noticeUntil ? _notice : "";
        // A notice may come while nothing else shows (nothing recorded yet).
        if (_barGroup && !_open && !_photo) _barGroup->Alpha = now < _noticeUntil ? 1 : 0;
        if (_barRoot)
            if (auto* strip = _barRoot->FindChild("Strip")) strip->SetActive(_open || _photo);
    }
    auto* sys = engine::ReplaySystem::Instance();
    if (!_barText || !sys) return;
    if (_photo) {
        _barText->Content = "PHOTO  fov " + std::to_string(static_cast<int>(PhotoFieldOfView)) + "  roll " +
                            std::to_string(static_cast<int>(PhotoRoll)) + "  exposure " +
                            std::to_string(static_cast<int>(PhotoExposure * 100)) + "%  " +
                            (PhotoDepthOfField ? "focus " + OneDecimal(PhotoFocus) + (_focusFollows ? " m (car)  blur " : " m  blur ") +
                                                     std::to_string(static_cast<int>(std::lround(PhotoBlur * 100))) + "%"
                                               : std::string("blur off"));
        // A photo has no progress, so the fill is set to zero width.
        if (_progressFill) _progressFill->Node()->GetComponent<engine::RectTransform>()->SizeDelta = {0, 8};
        return;
    }
    if (!_open) return;
    auto& p = sys->Player();
    float speed = p.Speed;
    std::string speedText = speed > 0.75f ? "1x" : speed > 0.375f ? "0.5x" : "0.25x";
    _barText->Content = std::string(p.Paused ? "PAUSED  " : "REPLAY  ") + Clock(p.Time()) + " / " +
                        Clock(p.Duration()) + "  " + speedText + "  " + CameraName(_camera);
    if (_progressFill) {
        // A quarter of the way through, 15 s of 60 s, the fill is 440 wide. The check avoids
        // dividing by a zero duration.
        double frac = p.Duration() > 0 ? p.Time() / p.Duration() : 0;
        _progressFill->Node()->GetComponent<engine::RectTransform>()->SizeDelta = {static_cast<float>(1760 * frac), 8};
    }
}

// Names the first key and the first pad button bound to the replay, the pad button only while a
// pad is connected. Both are joined by a slash, one alone stands by itself, and with neither the
// text is empty, which ShowHint takes as a reason to show nothing.
std::string ReplayView::ReplayKeyText() const {
    auto* input = engine::InputModule::Instance();
    const engine::ButtonBinding* b = input ? input->Bindings().FindButton("Replay") : nullptr;
    if (!b) return "";
    std::string key = b->Keys.empty() ? "" : ControlBindings::KeyText(b->Keys.front());
    std::string pad =
        b->PadButtons.empty() || engine::Input::PadCount() == 0 ? "" : ControlBindings::PadText(b->PadButtons.front());
    if (key.empty() || pad.empty()) return key + pad;
    return key + " / " + pad;
}

std::string ReplayView::HintShown() const {
    // A hint that has faded out or is covered has no alpha left and counts as not shown, although
    // its text is still stored.
    if (!_hintText || !_hintGroup || _hintGroup->Alpha <= 0) return "";
    return _hintText->Content;
}

void ReplayView::WatchForMoments() {
    auto* sys = engine::ReplaySystem::Instance();
    // Only moving game time makes moments (and the recorder keeps nothing of a paused game).
    if (!sys || sys->Recorder().FrameCount() == 0 || engine::Time::DeltaTime() <= 0) return;
    PlayerController* pc = PlayerController::Instance();
    CarController* car = pc ? pc->Car.Get() : nullptr;
    VehicleHealth* health = car ? car->Node()->GetComponent<VehicleHealth>() : nullptr;
    if (health) {
        // A respawn or another car starts the count again; only a loss in one go is a crash.
        if (_watchedCar.Get() == car->Node() && _lastHealth - health->health() >= HintHealthLoss) ShowHint();
        _watchedCar.Reset(car->Node());
        _lastHealth = health->health();
    }
    RagdollDriver* driver = RagdollDriver::Instance();
    if (!driver || !driver->IsKicked()) {
        // Ready for the next kick: these flags allow one hint per flight.
        _driverFlew = _driverHinted = false;
        _driverStillSince = -1;
        return;
    }
    // Thrown, flew (over 3 m/s), then lay still (under 0.5 m/s) for half a second.
    const float speedSqr = driver->BodySqrMagnitude();
    if (speedSqr > 9) _driverFlew = true;
    if (!_driverFlew || _driverHinted) return;
    const double now = engine::Time::GameTime();
    // Speeds are compared as squares, 0.25 being 0.5 squared. Any faster frame restarts the wait:
    // still since 10.0 s, the driver brings the hint at 10.5 s, but a slide at 10.3 s begins the
    // half second again.
    if (speedSqr > 0.25f) {
        _driverStillSince = -1;
    } else if (_driverStillSince < 0) {
        _driverStillSince = now;
    } else if (now - _driverStillSince >= 0.5) {
        _driverHinted = true;
        ShowHint();
    }
}

// Shows the hint, or lengthens one already showing, since the end time is set anew from now.
void ReplayView::ShowHint() {
    std::string key = ReplayKeyText();
    if (key.empty()) return;  // no way to open it: no hint
    BuildHint();
    if (!_hintText) return;
    _hintText->Content = "Replay: " + key;
    // Real time, like the clock in UpdateHint, so the hint runs out at the same rate in slow
    // motion.
    _hintUntil = engine::Time::RealtimeSinceStartup() + HintSeconds;
    ++_hintCount;
    UpdateHint();
}

void ReplayView::UpdateHint() {
    if (!_hintGroup) return;
    const double left = _hintUntil - engine::Time::RealtimeSinceStartup();
    // Fades out over its last half second; gone at once under the replay, photo mode or the pause screen.
    Pause* pause = Pause::Instance();
    // Covering hides the hint but does not stop its clock, so it may have run out by the time the
    // pause ends.
    const bool covered = _open || _photo || (pause && pause->IsPaused());
    // With 0.25 s left the alpha is 0.5; from half a second upward it stays at 1.
    _hintGroup->Alpha = covered || left <= 0 ? 0.0f : static_cast<float>(std::min(1.0, left / 0.5));
}

void ReplayView::BuildHint() {
    // Built on the first hint, on a canvas of its own. ShowBar therefore switches it off with the
    // other canvases while a replay or photo is open.
    if (_hintRoot) return;
    auto* root = engine::SceneNode::Create("Replay Hint");
    if (!root) return;
    _hintRoot.Reset(root);
    root->AddComponent<engine::Canvas>()->SortOrder = 55;
    auto* rootRect = root->AddComponent<engine::RectTransform>();
    rootRect->AnchorMin = {0, 0};
    rootRect->AnchorMax = {1, 1};
    rootRect->SizeDelta = {0, 0};
    _hintGroup.Reset(root->AddComponent<engine::CanvasGroup>());
    _hintGroup->Alpha = 0;
    // The hint is only a label and must not catch clicks meant for the controls beneath it.
    _hintGroup->BlocksRaycasts = false;
    _hintGroup->Interactable = false;
    // Bottom left, over the driving key hint: the top middle is where crash scores pop up.
    auto* box = engine::RectTransform::Create("Box", root);
    box->AnchorMin = box->AnchorMax = {0, 0};
    // Anchor and pivot both at the lower left make the position below the offset of the box's own
    // corner from the screen's corner.
    box->Pivot = {0, 0};
    box->AnchoredPosition = {30, 100};
    box->SizeDelta = {300, 52};
    box->Node()->AddComponent<engine::Image>()->Color = engine::Color(0.05f, 0.06f, 0.08f, 0.72f);
    auto* label = engine::RectTransform::Create("Label", box->Node());
    label->AnchorMin = {0, 0};
    label->AnchorMax = {1, 1};
    label->SizeDelta = {0, 0};
    auto* t = label->Node()->AddComponent<engine::Text>();
    t->FontSize = 28;
    t->Alignment = engine::TextAnchor::MiddleCenter;
    t->Color = engine::Color(0.95f, 0.66f, 0.23f, 1);
    t->Wrap = false;
    t->Bold = true;
    _hintText.Reset(t);
}

}  // namespace game
