#pragma once
#include <string>

#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/Key.h"
#include "game/player/InitializePlayer.h"
#include "game/vehicle/ICarControl.h"

namespace game {

class VehicleController;
class CarController;
class CarLighting;

/// The player's driver: turns keys, pads, mouse and touch into the car's driver values and
/// one-shot commands. On mobile the on-screen controls write the values through the setters.
class CarControllerInput : public InitializePlayer, public ICarControl {
public:
    // --- Designer fields ---
    float HorizontalChangeSpeed = 10;         ///< 1/s, steering follow rate
    bool RotateCameraWithMousePressed = false; ///< desktop: rotate only while the left button is held
    bool UseBindingsFromInputManager = false;  ///< false: keys (the named buttons of the bindings where they exist, else the fields below); true: named axes and buttons
    std::string HorizontalAxis = "Horizontal";
    std::string VerticalAxis = "Vertical";
    engine::Key PichUpKey = engine::Key::Keypad8;
    engine::Key PichDownKey = engine::Key::Keypad2;
    engine::Key NextGearKey = engine::Key::LeftShift;
    engine::Key PrevGearKey = engine::Key::RightShift;
    engine::Key SwitchLightsKey = engine::Key::L;
    engine::Key SwitchLeftTurnLightsKey = engine::Key::Q;
    engine::Key SwitchRightTurnLightsKey = engine::Key::X;
    engine::Key SwitchAlarmKey = engine::Key::H;
    engine::Key ConnectTrailerKey = engine::Key::T;
    engine::Key ResetCarKey = engine::Key::R;
    engine::Key RestoreCarKey = engine::Key::F2;
    engine::Key ChangeViewKey = engine::Key::C;
    engine::Key HandBrakeKey = engine::Key::Space;
    engine::Key BoostKey = engine::Key::LeftAlt;
    engine::Key EnterExitKey = engine::Key::F;
    std::string SteerAxis = "Steer";
    std::string AccelerationAxis = "Acceleration";
    std::string BrakeReverseAxis = "BrakeReverse";
    std::string PitchAxis = "Pitch";
    std::string NextGearButton = "NextGear";
    std::string PrevGearButton = "PrevGear";
    std::string SwitchLightsButton = "SwitchLights";
    std::string SwitchLeftTurnLightsButton = "SwitchLeftTurnLights";
    std::string SwitchRightTurnLightsButton = "SwitchRightTurnLights";
    std::string SwitchAlarmButton = "SwitchAlarm";
    std::string ConnectTrailerButton = "ConnectTrailer";
    std::string ResetCarButton = "ResetCar";
    std::string RestoreCarButton = "RestoreCar";
    std::string ChangeViewButton = "ChangeView";
    std::string HandBrakeButton = "HandBrake";
    std::string BoostButton = "Boost";
    std::string EnterExitButton = "EnterExit";
    std::string DpadX = "DpadX";
    std::string DpadY = "DpadY";
    std::string MouseX = "Mouse X";
    std::string MouseY = "Mouse Y";

    // --- Binding ---
    bool IsFirstPlayer = false;

    // --- State (the ICarControl values plus) ---
    float TargetHorizontal = 0;        ///< raw steering wish -1..1
    engine::Vec2 ViewDelta{0};         ///< camera rotation input of this frame
    bool ManualCameraRotation = false; ///< the player is rotating the camera
    int TouchCount = 0;                ///< touches seen last frame
    int RotateTouchId = -1;            ///< finger id rotating the camera, -1 for none
    bool MousePressOnUi = false;       ///< the held left button went down over the UI: it is not turning the camera
    engine::Vec2 PrevDpadValue{0};
    bool DpadUpPressed = false, DpadDownPressed = false, DpadLeftPressed = false, DpadRightPressed = false;

    engine::CallbackList<> OnChangeViewAction;
    engine::CallbackList<> DestroyedAction;

    /// Binds to a vehicle (releasing a previous one); false with a log line for none.
    bool Initialize(VehicleController* vehicle) override;
    void Uninitialize() override;

    // --- Setters for the on-screen controls ---
    void SetAcceleration(float value) { Acceleration = value; }
    void SetBrakeReverse(float value) { BrakeReverse = value; }
    void SetSteer(float value) { TargetHorizontal = value; }
    void SetPitch(float value) { Pitch = value; }
    void SetHandBrake(bool value) { HandBrake = value; }
    void SetBoost(bool value) { Boost = value; }
    void SetViewDelta(const engine::Vec2& value) { ViewDelta = value; }

    // --- Commands ---
    void NextGear();
    void PrevGear();
    void SwitchLights();
    void SwitchLeftTurnSignal();
    void SwitchRightTurnSignal();
    void SwitchAlarm();
    void ConnectTrailer();
    void ResetCar();
    void RestoreCar();
    void ChangeView();
    void TryExitFromCar();

    void OnStart() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    CarLighting* Lighting() const;
    void UpdateCamera();
    void UpdateTouchCamera();
    void UpdateKeys();
    void ReadKeyMode();
    void ReadBindingMode();
    void ReadDpad();
};

}  // namespace game
