/*
 * Eases the garage camera towards a goal pose held in _destInfo. Window events from the menu are
 * matched by name to a spot, SetDestination copies that spot's pose into the goal, and
 * OnPhysicsStep moves the node a share of the way there on each fixed step. When the spot asks for
 * a fit, the goal position is recomputed from the shown car's bounds before the move. Pointer
 * events set the press state that OnFrame turns into stand rotation, and a press also starts the
 * timer that detects a tap.
 */
#include "game/garage/GarageCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventReceiver.h"
#include "game/frame/Extensions.h"
#include "game/garage/AutoPark.h"
#include "game/menu/Menu.h"

namespace game {

void GarageCamera::OnCreated() {
    s_instance.Reset(this);
    _camera.Reset(Node()->GetComponent<engine::Camera>());
}

void GarageCamera::OnStart() {
    // The privacy form of the first start is not part of this screen yet: the car is clickable at once.
    if (_group) {
        _group->Interactable = true;
        _group->BlocksRaycasts = true;
    }
    _menu.Reset(Menu::Instance());
    // Saved before the first SetDestination so BackToOriginal has a pose to return to. The goal
    // starts there too, so without a usable Overview entry the camera holds its place.
    _originalPose = {Node()->Position(), Node()->EulerAngles()};
    _destInfo = _originalPose;
    if (_menu) {
        _windowConnection =
            _menu->OnWindowOpened.AddListener([this](Menu::Window w) { WindowOpened(Menu::WindowName(w)); });
        _customConnection = _menu->OnWindowOpenedCustom.AddListener([this](std::string name) { WindowOpened(name); });
    }
    if (_buttonImage) {
        auto* receiver = _buttonImage->Node()->GetComponent<engine::PointerEventReceiver>();
        if (!receiver) receiver = _buttonImage->Node()->AddComponent<engine::PointerEventReceiver>();
        _downConnection = receiver->Down.AddListener([this](const engine::PointerEventData& e) { OnPointerDown(e); });
        _upConnection = receiver->Up.AddListener([this](const engine::PointerEventData& e) { OnPointerUp(e); });
    }
    SetDestination(CameraPosition::Overview);
}

void GarageCamera::WindowOpened(const std::string& name) {
    for (const auto& r : _cameraWindowReferences)
        if (r.WindowName == name) {
            SetDestination(r.Position);
            return;
        }
}

// The first entry with this position and a live node wins, and its pose is copied, so moving that
// node later changes nothing until the next call. With no such entry the goal and fit stay as they
// were, yet CurrentPosition still reports pos.
void GarageCamera::SetDestination(CameraPosition pos) {
    for (const auto& r : _cameraPosReferences)
        if (r.Position == pos && r.Destination) {
            _destInfo = {r.Destination->Position(), r.Destination->EulerAngles()};
            _fitCar = r.FitCar;
            _fitScreenX = r.FitScreenX;
            break;
        }
    _currentCameraPosition = pos;
    FitShownCar();
}

void GarageCamera::BackToOriginal() {
    _destInfo = _originalPose;
    // Otherwise the next physics step would refit the car and overwrite the restored position.
    _fitCar = 0;
}

bool GarageCamera::ShownCarBounds(engine::Bounds& local) const {
    if (!target) return false;
    const engine::Mat4 toCar = glm::inverse(target->LocalToWorld());
    bool any = false;
    for (auto* r : target->GetComponentsInChildren<engine::MeshRenderer>(false)) {
        const engine::MeshPtr* mesh = r->CurrentMesh();
        if (!r->Enabled() || !mesh || !*mesh) continue;
        const engine::Bounds& b = (*mesh)->LocalBounds();
        const engine::Mat4 m = toCar * r->Node()->LocalToWorld();
        for (int c = 0; c < 8; ++c) {
            // The low three bits of c choose the signs: c = 5 gives +x, -y, +z. Every corner is
            // transformed because a box turned relative to the car is no longer aligned to the
            // car's axes.
            engine::Vec3 corner = b.Center + engine::Vec3(c & 1 ? 1 : -1, c & 2 ? 1 : -1, c & 4 ? 1 : -1) * b.Extents;
            engine::Vec3 p = engine::Vec3(m * engine::Vec4(corner, 1));
            // The first corner seeds the box; starting from a default box could wrongly include
            // the car's origin.
            if (!any) local = {p, engine::Vec3(0)};
            else local.Encapsulate(p);
            any = true;
        }
    }
    return any;
}

void GarageCamera::FitShownCar() {
    engine::Bounds box;
    if (_fitCar <= 0 || !_camera || !ShownCarBounds(box)) return;
    // Measured in the car's own frame, so turning it on the stand does not pump the camera.
    const engine::Vec3 centre = engine::Vec3(target->LocalToWorld() * engine::Vec4(box.Center, 1));
    // Half the box diagonal, so the fit does not depend on the side from which the car is seen.
    const float radius = glm::length(box.Extents);
    // The narrowest view of the idle zoom, so the car stays clear of the panels all the time.
    const float fov = std::max(1.0f, std::min(_idleZoom.min, _camera->FieldOfView));
    const float halfWidth = std::tan(glm::radians(fov) * 0.5f) * _camera->Aspect();
    // With a 40 degree view and a 16:9 aspect halfWidth is about 0.647; a radius of 2.5 and a
    // share of 0.5 then give a distance of about 7.7.
    const float distance = radius / (std::min(_fitCar, 1.0f) * halfWidth);
    const engine::Quat turn = engine::math::Euler(_destInfo.Rotation);
    // Only the position is replaced. A positive _fitScreenX shifts the camera to its left, which
    // puts the car right of centre.
    _destInfo.Position = centre - turn * engine::math::Forward * distance -
                         turn * engine::math::Right * (_fitScreenX * distance * halfWidth);
}

void GarageCamera::OnPhysicsStep() {
    // A car shown or swapped while the spot is up (and the drop onto its wheels) moves the goal.
    FitShownCar();
    float dt = engine::Time::FixedDeltaTime();
    // A share of the remaining way, so the motion slows near the goal: speed 2 with a 0.02 s step
    // covers 4% per step. The cap at 1 prevents overshoot.
    float t = std::min(1.0f, dt * _moveSpeed);
    engine::SceneNode* n = Node();
    n->SetPosition(n->Position() + (_destInfo.Position - n->Position()) * t);
    engine::Vec3 e = n->EulerAngles();
    for (int i = 0; i < 3; ++i) {
        // Euler angles come back in (-180, 180]; the spots are authored in that range too.
        e[i] += (_destInfo.Rotation[i] - e[i]) * t;
    }
    n->SetEulerAngles(e);
    if (!_camera) return;
    if (_zoomScaling) {
        _camera->FieldOfView += dt * _idleZoomSpeed;
        if (_camera->FieldOfView > _idleZoom.max) _zoomScaling = false;
    } else {
        _camera->FieldOfView -= dt * _idleZoomSpeed;
        if (_camera->FieldOfView < _idleZoom.min) _zoomScaling = true;
    }
}

void GarageCamera::OnFrame() {
    const std::string window = _menu ? _menu->CurrentWindowName() : std::string("Main");
    bool takesDrags = window.empty() || window == "Main" || window == "Garage" ||
                      (window.find("Customize") != std::string::npos && window != "Customize Skin");
    if (!takesDrags) {
        // Ends the drag here, so returning to a draggable window does not resume it from an old
        // reference point.
        isPressing = false;
        if (_buttonImage) _buttonImage->RaycastTarget = false;
        return;
    }
    if (_buttonImage) _buttonImage->RaycastTarget = true;
    if (!_carStand) return;
    float dt = engine::Time::DeltaTime();
    if (isPressing) {
        engine::Vec2 p = engine::Input::MousePosition();
        if (engine::Input::TouchCount() > 0) p = engine::Input::GetTouch(0).Position;
        _carStand->Spin(-(p.x - _mouseReference.x) * _carStandSensitivity * dt);
        _mouseReference = {p.x, p.y, 0};
    } else {
        _carStand->EaseBack(std::min(1.0f, dt * _carStandSensitivity));
    }
}

void GarageCamera::OnPointerDown(const engine::PointerEventData& e) {
    isPressing = true;
    engine::Vec2 p = e.Position;
    // Uses the same source as OnFrame, so the first drag delta is measured between like
    // coordinates.
    if (engine::Input::TouchCount() > 0) p = engine::Input::GetTouch(0).Position;
    _mouseReference = {p.x, p.y, 0};
    // OnFrame keeps moving _mouseReference during the press, so the tap test needs its own copy of
    // the start point.
    engine::Vec3 saved = _mouseReference;
    if (!_menu || _menu->CurrentWindowName() != "Main") return;
    engine::Ref<GarageCamera> self(this);
    Extensions::Timer(
        this,
        [self, saved] {
            if (!self || !self->_menu) return;
            engine::Vec2 now = engine::Input::MousePosition();
            if (engine::Input::TouchCount() > 0) now = engine::Input::GetTouch(0).Position;
            engine::Vec3 d = engine::Vec3(now.x, now.y, 0) - saved;
            // The limit is on squared distance, so practically any movement cancels the tap.
            // Lifting the finger is not required.
            if (glm::dot(d, d) < 1e-10f) self->_menu->OpenWindow("Customize");
        },
        TapDelay);
}

void GarageCamera::OnPointerUp(const engine::PointerEventData&) { isPressing = false; }

}  // namespace game
