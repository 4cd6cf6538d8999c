/*
 * Turns keyboard, pad, mouse and touch input into the driving values and one-shot commands of the
 * player's car. Initialize binds the script to a vehicle and makes it the car's driver, unless an
 * AI that holds its race position already drives it. From then on OnFrame eases the steering,
 * updates the camera input and reads the keys, in that order. Commands go through the Car and
 * Vehicle references, so with nothing bound they do nothing. On-screen controls write the same
 * driving values, and key reading stands back while a finger or the left mouse button is down.
 */
#include "game/player/CarControllerInput.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/UiSystem.h"
#include "game/damage/CarLighting.h"
#include "game/frame/GameController.h"
#include "game/player/InputHelper.h"
#include "game/player/PlayerController.h"
#include "game/vehicle/CarController.h"
#include "game/ai/PositioningAIControl.h"
#include "game/vehicle/VehicleSettings.h"

namespace game {

using engine::Input;

namespace {
bool OverUi(const engine::Vec2& screenPos) {
    // Without a UI system no point counts as covered, so presses go to the camera.
    auto* ui = engine::UiSystem::Instance();
    return ui && ui->IsPointerOverUI(screenPos);
}

/// The car's own driver component, if it is an AI that holds its race position.
bool HasPositioningAI(CarController& car) {
    for (auto& c : car.Node()->Components()) {
        if (!c->IsAlive()) continue;
        // The first live component that can drive the car settles the answer; later ones are not
        // looked at. A driver of another kind makes the second cast null, which returns false.
        if (auto* control = dynamic_cast<ICarControl*>(c.get())) return dynamic_cast<PositioningAIControl*>(control);
    }
    return false;
}
}  // namespace

bool CarControllerInput::Initialize(VehicleController* vehicle) {
    // The base call must come first: it releases a previous vehicle through Uninitialize and fills
    // Car, which the lines below read.
    if (!InitializePlayer::Initialize(vehicle)) return false;
    IsFirstPlayer = true;
    // Car is empty when the vehicle is not a car; such a vehicle still binds but gets no driver
    // from here.
    if (Car && !HasPositioningAI(*Car)) Car->SetCarControl(this);
    return true;
}

void CarControllerInput::Uninitialize() {
    // Must run before the base call, which empties Car. The comparison leaves a driver alone that
    // has taken the car over in the meantime.
    if (Car && Car->CarControl() == this) Car->SetCarControl(nullptr);
    InitializePlayer::Uninitialize();
}

void CarControllerInput::OnStart() { InitializePlayer::OnStart(); }

void CarControllerInput::OnDestroyed() { DestroyedAction.SafeInvoke(); }

void CarControllerInput::OnFrame() {
    // The steering follows the target at a fixed rate: at the default 10 per second, going from
    // full left (-1) to full right (1) takes 0.2 s. UpdateKeys runs later in the frame, so a new
    // key target is followed from the next frame on.
    Horizontal = engine::math::MoveTowards(Horizontal, TargetHorizontal, HorizontalChangeSpeed * engine::Time::DeltaTime());
    UpdateCamera();
    UpdateKeys();
}

void CarControllerInput::UpdateCamera() {
    if (VehicleSettings::IsMobilePlatform) {
        UpdateTouchCamera();
        return;
    }
    // A press that lands on a button or a window (the briefing, the pause screen) belongs to the UI:
    // dragging to click it must not swing the camera behind it.
    if (Input::GetMouseButtonDown(0)) MousePressOnUi = OverUi(Input::MousePosition());
    else if (!Input::GetMouseButton(0)) MousePressOnUi = false;
    // Without the press option, mouse movement itself counts as rotating. ViewDelta still holds
    // the previous frame's value here, since it is refreshed below: a length of 0.3 gives 0.09 and
    // passes the 0.05 limit, 0.2 gives 0.04 and does not.
    ManualCameraRotation = RotateCameraWithMousePressed ? Input::GetMouseButton(0) && !MousePressOnUi
                                                        : glm::dot(ViewDelta, ViewDelta) > 0.05f;
    ViewDelta = MousePressOnUi ? engine::Vec2(0) : engine::Vec2(Input::GetAxis(MouseX), Input::GetAxis(MouseY));
}

void CarControllerInput::UpdateTouchCamera() {
    const auto& touches = Input::Touches();
    const int count = static_cast<int>(touches.size());
    // A finger is chosen only when the number of touches changes; in between, the camera stays
    // with the finger id already picked.
    if (count != TouchCount) {
        if (count > TouchCount && !ManualCameraRotation) {
            for (const auto& t : touches) {
                if (t.Phase != engine::TouchPhase::Began) continue;
                // A finger that lands on a button belongs to the button.
                if (!OverUi(t.Position)) {
                    RotateTouchId = t.FingerId;
                    ManualCameraRotation = true;
                }
                // Only the first finger that has just landed is judged, whether or not it was over
                // the UI.
                break;
            }
        } else if (count < TouchCount && ManualCameraRotation) {
            // After a finger lifts, the choice starts again: the first remaining finger off the UI
            // takes over the camera, and if there is none the rotation ends.
            ManualCameraRotation = false;
            RotateTouchId = -1;
            for (const auto& t : touches) {
                if (OverUi(t.Position)) continue;
                RotateTouchId = t.FingerId;
                ManualCameraRotation = true;
                break;
            }
        }
        TouchCount = count;
    }

    // Fingers are found by id: ids stay with their finger while the list order shifts.
    const engine::Touch* tracked = nullptr;
    if (RotateTouchId != -1)
        for (const auto& t : touches)
            if (t.FingerId == RotateTouchId) tracked = &t;
    if (tracked) {
        ViewDelta = tracked->DeltaPosition;
    } else {
        // The tracked finger can vanish without the count changing, when one finger lifts and
        // another lands between two frames. The rotation then ends, and does not jump to the new
        // finger.
        if (RotateTouchId != -1) ManualCameraRotation = false;
        RotateTouchId = -1;
        ViewDelta = engine::Vec2(0);
    }
}

void CarControllerInput::UpdateKeys() {
    if (GameController* game = GameController::Instance()) {
        if (Input::GetKeyDown(engine::Key::F3)) game->RestartScene();
        if (Input::GetKeyDown(engine::Key::N)) game->SetNextCar();
        if (Input::GetKeyDown(engine::Key::Equals)) game->ChangeTimeScale(0.1f);
        if (Input::GetKeyDown(engine::Key::Minus)) game->ChangeTimeScale(-0.1f);
    }
    // With fingers on the screen the on-screen controls own the driving values.
    if (Input::TouchCount() > 0 || Input::GetMouseButton(0)) return;
    if (UseBindingsFromInputManager) ReadBindingMode();
    else ReadKeyMode();
}

void CarControllerInput::ReadKeyMode() {
    float vertical = Input::GetAxis(VerticalAxis);
    TargetHorizontal = Input::GetAxis(HorizontalAxis);
    // One axis serves both pedals: 0.6 gives acceleration 0.6 and brake 0, while -0.4 gives
    // acceleration 0 and brake 0.4.
    Acceleration = engine::math::Clamp(vertical, 0.0f, 1.0f);
    BrakeReverse = -engine::math::Clamp(vertical, -1.0f, 0.0f);
    // The player's rebound keys live in the named buttons; a key field is used only where the
    // bindings have no such button.
    Boost = InputHelper::ButtonHeld(BoostButton, BoostKey);
    HandBrake = InputHelper::ButtonHeld(HandBrakeButton, HandBrakeKey);
    // With both pitch keys held, up wins.
    Pitch = Input::GetKey(PichUpKey) ? 1.0f : (Input::GetKey(PichDownKey) ? -1.0f : 0.0f);

    if (InputHelper::ButtonPressed(NextGearButton, NextGearKey)) NextGear();
    if (InputHelper::ButtonPressed(PrevGearButton, PrevGearKey)) PrevGear();
    if (InputHelper::ButtonPressed(SwitchLightsButton, SwitchLightsKey)) SwitchLights();
    if (InputHelper::ButtonPressed(SwitchLeftTurnLightsButton, SwitchLeftTurnLightsKey)) SwitchLeftTurnSignal();
    if (InputHelper::ButtonPressed(SwitchRightTurnLightsButton, SwitchRightTurnLightsKey)) SwitchRightTurnSignal();
    if (InputHelper::ButtonPressed(SwitchAlarmButton, SwitchAlarmKey)) SwitchAlarm();
    if (InputHelper::ButtonPressed(ConnectTrailerButton, ConnectTrailerKey)) ConnectTrailer();
    if (InputHelper::ButtonPressed(ResetCarButton, ResetCarKey)) ResetCar();
    if (InputHelper::ButtonPressed(RestoreCarButton, RestoreCarKey)) RestoreCar();
    if (InputHelper::ButtonPressed(ChangeViewButton, ChangeViewKey)) ChangeView();
    // Read last, because leaving the car can unbind this script and empty Car and Vehicle.
    if (InputHelper::ButtonPressed(EnterExitButton, EnterExitKey)) TryExitFromCar();
}

void CarControllerInput::ReadDpad() {
    // The integer casts cut toward zero, so a value of 0.9 counts as 0 and only a full deflection
    // is a press.
    engine::Vec2 value(static_cast<float>(static_cast<int>(Input::GetAxisRaw(DpadX))),
                       static_cast<float>(static_cast<int>(Input::GetAxisRaw(DpadY))));
    // A press is reported for one frame only: the previous value must have been 0, so holding the
    // direction does not repeat the command.
    DpadUpPressed = value.y >= 1 && PrevDpadValue.y == 0;
    DpadDownPressed = value.y <= -1 && PrevDpadValue.y == 0;
    DpadRightPressed = value.x >= 1 && PrevDpadValue.x == 0;
    DpadLeftPressed = value.x <= -1 && PrevDpadValue.x == 0;
    PrevDpadValue = value;
}

void CarControllerInput::ReadBindingMode() {
    // Must come first, as the commands below test the flags it sets for this frame.
    ReadDpad();
    TargetHorizontal = Input::GetAxis(SteerAxis);
    // Acceleration and brake have an axis each here, so the values are taken as they come, without
    // the split of the key mode.
    Acceleration = Input::GetAxis(AccelerationAxis);
    BrakeReverse = Input::GetAxis(BrakeReverseAxis);
    Pitch = Input::GetAxis(PitchAxis);
    Boost = Input::GetButton(BoostButton);
    HandBrake = Input::GetButton(HandBrakeButton);

    if (Input::GetButtonDown(NextGearButton)) NextGear();
    if (Input::GetButtonDown(PrevGearButton)) PrevGear();
    if (Input::GetButtonDown(SwitchLightsButton)) SwitchLights();
    if (Input::GetButtonDown(SwitchLeftTurnLightsButton) || DpadLeftPressed) SwitchLeftTurnSignal();
    if (Input::GetButtonDown(SwitchRightTurnLightsButton) || DpadRightPressed) SwitchRightTurnSignal();
    if (Input::GetButtonDown(SwitchAlarmButton) || DpadDownPressed) SwitchAlarm();
    if (Input::GetButtonDown(ConnectTrailerButton) || DpadUpPressed) ConnectTrailer();
    if (Input::GetButtonDown(ResetCarButton)) ResetCar();
    if (Input::GetButtonDown(RestoreCarButton)) RestoreCar();
    if (Input::GetButtonDown(ChangeViewButton)) ChangeView();
    if (Input::GetButtonDown(EnterExitButton)) TryExitFromCar();
}

void CarControllerInput::NextGear() {
    if (Car) Car->NextGear();
}
void CarControllerInput::PrevGear() {
    if (Car) Car->PrevGear();
}
// Null both without a car and for a car that has no lighting component, so the light commands need
// just one check.
CarLighting* CarControllerInput::Lighting() const { return Car ? Car->Node()->GetComponent<CarLighting>() : nullptr; }
void CarControllerInput::SwitchLights() {
    if (CarLighting* lighting = Lighting()) lighting->SwitchMainLights();
}
void CarControllerInput::SwitchLeftTurnSignal() {
    if (CarLighting* lighting = Lighting()) lighting->TurnsEnable(TurnsStates::Left);
}
void CarControllerInput::SwitchRightTurnSignal() {
    if (CarLighting* lighting = Lighting()) lighting->TurnsEnable(TurnsStates::Right);
}
void CarControllerInput::SwitchAlarm() {
    if (CarLighting* lighting = Lighting()) lighting->TurnsEnable(TurnsStates::Alarm);
}
void CarControllerInput::ConnectTrailer() {
    if (Car) Car->TryConnectDisconnectTrailer();
}
void CarControllerInput::ResetCar() {
    // Goes through Vehicle, not Car, so it also works for a vehicle that is not a car.
    if (Vehicle) Vehicle->ResetVehicle();
}
void CarControllerInput::RestoreCar() {
    if (Vehicle) Vehicle->RestoreVehicle();
}
void CarControllerInput::ChangeView() { OnChangeViewAction.SafeInvoke(); }
void CarControllerInput::TryExitFromCar() {
    // The player object among this script's parents decides whether the player may leave.
    if (auto* pc = Node()->GetComponentInParent<PlayerController>()) pc->ExitFromCar();
}

}  // namespace game
