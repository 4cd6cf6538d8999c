#pragma once
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class RectTransform;
}

namespace game {

class ButtonCustom;
class CarControllerInput;
class CarController;

/// One touch driving scheme; its node's name is the name shown to the player.
class BaseControls : public engine::SceneScript {
public:
    engine::Ref<CarControllerInput> UserInput;
    virtual void Init(CarControllerInput* userInput);

protected:
    CarController* PlayerCar() const;
    /// Press/release of a button sets and clears a value of the input.
    void BindPair(engine::GameEvent<>& on, engine::GameEvent<>& off, void (*set)(CarControllerInput&, bool));
    void BindHold(ButtonCustom* button, void (*set)(CarControllerInput&, bool));
    /// A finger sliding onto and off the button sets and clears it (and a press does too).
    void BindSlide(ButtonCustom* button, void (*set)(CarControllerInput&, bool));
    /// Every scheme hides a boost button the car cannot use (it would do nothing).
    void HideBoostWithoutBoost(ButtonCustom* boost);
    std::vector<engine::ScopedConnection> _connections;
};

/// Gas, brake, left, right, hand brake and boost as buttons.
class ButtonControls : public BaseControls {
public:
    engine::Ref<ButtonCustom> AccelerationBtn, BrakeReverseBtn, LeftSteerBtn, RightSteerBtn, HandBrakeBtn, BoostBtn;
    void Init(CarControllerInput* userInput) override;
};

/// The on-screen steering wheel: turned by the finger's angle about its centre, springs back
/// toward the car's slide angle when released.
class SteerWheelUI : public engine::SceneScript, public engine::PointerHandler {
public:
    float MaxSteerWheelAngle = 180;        ///< degrees
    float SteerWheelToDefaultSpeed = 360;  ///< degrees per second
    float HorizontalControl = 0;           ///< -1..1
    engine::Ref<CarControllerInput> UserInput;
    float CurrentSteerAngle = 0;           ///< degrees
    bool WheelIsPressed = false;
    engine::Vec2 PrevTouchPos{0};          ///< from the touch to the wheel centre, screen pixels

    void OnPointerDown(const engine::PointerEventData& e) override;
    void OnPointerUp(const engine::PointerEventData& e) override;
    void OnDisabled() override;
    void OnFrame() override;

private:
    engine::Vec2 Centre() const;
    int _pointer = engine::MousePointerId;
};

class SteerWheelControls : public BaseControls {
public:
    engine::Ref<SteerWheelUI> SteerWheel;  ///< "SteerWheelUI" in scene data
    engine::Ref<ButtonCustom> AccelerationBtn, BrakeReverseBtn, HandBrakeBtn, BoostBtn;
    void Init(CarControllerInput* userInput) override;
    void OnFrame() override;
};

/// Tilt steering through the accelerometer.
class AccelerometerControls : public BaseControls {
public:
    float DeadZone = 5;                  ///< degrees
    float MaxAngle = 45;                 ///< degrees past the dead zone for full lock
    float AccelerometerLerpSpeed = 500;  ///< 1/s
    engine::Ref<ButtonCustom> AccelerationBtn, BrakeReverseBtn, HandBrakeBtn, BoostBtn;
    float HorizontalAxis = 0;            ///< smoothed steering -1..1

    void Init(CarControllerInput* userInput) override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnFocusChanged(bool focused) override;
    void OnFrame() override;
    /// The tilt's steering target before the assist, -90..90 (a tilt of `tiltDegrees`).
    float TiltTarget(float tiltDegrees) const;
};

}  // namespace game
