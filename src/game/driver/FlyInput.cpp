/*
 * Runs the kick bar, whose level at release becomes the launch angle. Create hides the canvas and
 * seats the driver after a delay, and OnStart connects the fade-out and finds the driving
 * controls. Enabling the script after that starts an aim; OnFrame sweeps the bar until the kick is
 * let go, raises OnAngleSelected and disables the script again.
 */
#include "game/driver/FlyInput.h"
#include "game/player/InputHelper.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/frame/Extensions.h"
#include "game/player/PlayerController.h"
#include "game/vehicle/CarController.h"

namespace game {

// The image's own fill wins when there is one; _fill serves only a bar without an image.
float FlyInput::Fill() const { return BarFillImage ? BarFillImage->FillAmount() : _fill; }

void FlyInput::SetFill(float fill) {
    _fill = fill < 0 ? 0 : (fill > 1 ? 1 : fill);
    if (BarFillImage) BarFillImage->SetFillAmount(_fill);
}

void FlyInput::Create() {
    if (!UsedCanvas && BarFillImage) UsedCanvas.Reset(BarFillImage->Node()->GetComponentInParent<engine::Canvas>());
    if (UsedCanvas) UsedCanvas->Node()->SetActive(false);
    Extensions::Timer(this, [this] { SeatDriverObject(); }, 0.5f);
}

void FlyInput::SeatDriverObject() {
    auto* player = PlayerController::Instance();
    CarController* car = player ? player->Car.Get() : nullptr;
    if (!car || !DriverObject) return;
    engine::SceneNode* seat = car->Node()->FindChild("Driver Transform");
    if (!seat) return;
    DriverObject->SetPositionAndRotation(seat->Position(), seat->Rotation());
    DriverObject->SetParent(car->Node(), true);
}

void FlyInput::TakeDrivingControls() {
    auto* player = PlayerController::Instance();
    if (!player) return;
    for (engine::SceneNode* child : player->Node()->Children()) {
        if (auto* group = child->GetComponentInChildren<engine::CanvasGroup>(true)) {
            _drivingControls.Reset(group);
            return;
        }
    }
}

void FlyInput::OnStart() {
    _ready = true;
    OnAngleSelected.AddListener([this](float) { Extensions::SmoothDisappear(KickBarCanvas.Get(), 2); });
    TakeDrivingControls();
}

void FlyInput::OnEnabled() {
    if (!_ready) return;
    _aiming = true;
    if (UsedCanvas) UsedCanvas->Node()->SetActive(true);
    // If _moveForward is still false from the last aim, the first frame steps below 0, is clamped
    // to 0 and turns the sweep upwards.
    SetFill(0);
    Extensions::SmoothAppear(KickBarCanvas.Get(), 2);
}

void FlyInput::OnDisabled() {
    _ready = true;
    _aiming = false;
}

void FlyInput::OnFrame() {
    if (!_aiming) return;
    // Paused: the aim waits, so letting go of the key on the pause screen does not throw.
    if (engine::Time::TimeScale() <= 0) return;
    float fill = Fill();
    // Scaled game time slows the sweep: at Speed 15, time scale 0.1 and 60 frames per second the
    // step is 0.025, or 40 frames from empty to full.
    float step = engine::Time::DeltaTime() * Speed;
    if (_moveForward) {
        fill += step;
        if (fill >= 1) _moveForward = false;
    } else {
        fill -= step;
        if (fill <= 0) _moveForward = true;
    }
    SetFill(fill);
    // E on a keyboard aims like the held kick button; releasing it throws.
    bool held = KickPressed() || InputHelper::ButtonHeld("Kick", engine::Key::E);
    if (held) return;
    // The bar has already moved this frame, so the angle matches the level now shown: a fill of
    // 0.5 gives 40 degrees.
    float angle = Extensions::Clamp(Fill() * MaxAngle, 0, MaxAngle);
    _aiming = false;
    OnAngleSelected.Invoke(angle);
    SetEnabled(false);
}

}  // namespace game
