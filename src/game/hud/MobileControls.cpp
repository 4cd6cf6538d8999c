/*
 * Turns touches and tilt into driving input by writing to one CarControllerInput per scheme. Init
 * stores that input and binds the buttons, whose events then set and clear values as they fire.
 * Steering by wheel or tilt works per frame instead: the angle is turned into -1..1 and written to
 * TargetHorizontal. Both add the car's slide angle as an assist while it rolls forward.
 */
#include "game/hud/MobileControls.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/Extensions.h"
#include "game/hud/ButtonCustom.h"
#include "game/vehicle/CarController.h"
#include "game/player/CarControllerInput.h"
#include "game/player/InputHelper.h"

namespace game {

namespace {
// These adapters share one signature so that BindPair can take any of them as a plain function
// pointer; the analogue inputs get 1 or 0.
void SetAcceleration(CarControllerInput& in, bool on) { in.SetAcceleration(on ? 1.0f : 0.0f); }
void SetBrakeReverse(CarControllerInput& in, bool on) { in.SetBrakeReverse(on ? 1.0f : 0.0f); }
void SetHandBrake(CarControllerInput& in, bool on) { in.SetHandBrake(on); }
void SetBoost(CarControllerInput& in, bool on) { in.SetBoost(on); }
void SteerLeft(CarControllerInput& in, bool on) { in.TargetHorizontal = on ? -1.0f : 0.0f; }
void SteerRight(CarControllerInput& in, bool on) { in.TargetHorizontal = on ? 1.0f : 0.0f; }

// The counter-steer assist applies only while rolling forward above walking pace.
bool AssistApplies(const CarController* car) {
    return car && car->VehicleDirection() >= 0 && car->CurrentSpeed > 1;
}
}  // namespace

void BaseControls::Init(CarControllerInput* userInput) { UserInput.Reset(userInput); }

CarController* BaseControls::PlayerCar() const { return UserInput ? UserInput->Car.Get() : nullptr; }

void BaseControls::BindPair(engine::GameEvent<>& on, engine::GameEvent<>& off, void (*set)(CarControllerInput&, bool)) {
    engine::Ref<BaseControls> self(this);
    // The input is looked up when the event fires, not when it is bound, so the listener follows a
    // later change of UserInput and does nothing while it is null.
    _connections.emplace_back(on.AddListener([self, set] {
        if (self && self->UserInput) set(*self->UserInput, true);
    }));
    _connections.emplace_back(off.AddListener([self, set] {
        if (self && self->UserInput) set(*self->UserInput, false);
    }));
}

void BaseControls::BindHold(ButtonCustom* button, void (*set)(CarControllerInput&, bool)) {
    if (button) BindPair(button->OnPointerDownAction, button->OnPointerUpAction, set);
}

void BaseControls::BindSlide(ButtonCustom* button, void (*set)(CarControllerInput&, bool)) {
    if (button) BindPair(button->OnPointerEnterAction, button->OnPointerExitAction, set);
}

void ButtonControls::Init(CarControllerInput* userInput) {
    BaseControls::Init(userInput);
    // Dropping the old connections first keeps a repeated Init from binding each button twice.
    _connections.clear();
    BindHold(AccelerationBtn.Get(), SetAcceleration);
    BindHold(BrakeReverseBtn.Get(), SetBrakeReverse);
    BindHold(LeftSteerBtn.Get(), SteerLeft);
    BindHold(RightSteerBtn.Get(), SteerRight);
    BindHold(HandBrakeBtn.Get(), SetHandBrake);
    BindHold(BoostBtn.Get(), SetBoost);
    HideBoostWithoutBoost(BoostBtn.Get());
}

void BaseControls::HideBoostWithoutBoost(ButtonCustom* boost) {
    if (!boost) return;
    engine::Ref<ButtonCustom> button(boost);
    // The car is bound a moment after the controls: ask it then whether it has a boost.
    Extensions::Timer(this, [this, button] {
        CarController* car = PlayerCar();
        // If no car is bound by the time the timer fires, the button is hidden as well.
        if (button) Extensions::SetActive(button.Get(), car && car->Engine.EnableBoost);
    }, 0.5f);
}

engine::Vec2 SteerWheelUI::Centre() const {
    auto* rect = Node()->GetComponent<engine::RectTransform>();
    // Before the first layout there are no corners to average, so the origin stands in.
    if (!rect || !rect->HasLayout()) return engine::Vec2(0);
    auto c = rect->ScreenCorners();
    return (c[0] + c[2]) * 0.5f;
}

// Screen pixels run y down; the wheel's angles are worked in y up so a clockwise turn steers right.
static engine::Vec2 ToWheel(engine::Vec2 centre, engine::Vec2 touch) { return {centre.x - touch.x, touch.y - centre.y}; }

void SteerWheelUI::OnPointerDown(const engine::PointerEventData& e) {
    WheelIsPressed = true;
    // Remembering the finger keeps the release of another one, say on a pedal, from letting go of
    // the wheel.
    _pointer = e.PointerId;
    // Starting from the touch point makes the first turn relative, so grabbing the rim does not
    // make the wheel jump.
    PrevTouchPos = ToWheel(Centre(), e.Position);
}

void SteerWheelUI::OnPointerUp(const engine::PointerEventData& e) {
    if (e.PointerId == _pointer) WheelIsPressed = false;
}

void SteerWheelUI::OnDisabled() { WheelIsPressed = false; }

void SteerWheelUI::OnFrame() {
    CarController* car = UserInput ? UserInput->Car.Get() : nullptr;
    float assist = car ? car->VelocityAngle / 90.0f : 0.0f;
    bool applies = AssistApplies(car);
    float dt = engine::Time::DeltaTime();
    if (!WheelIsPressed) {
        // A slide of 18 degrees gives an assist of 0.2 and, with a limit of 180, a resting angle
        // of 36 degrees.
        float target = applies ? assist * MaxSteerWheelAngle : 0.0f;
        CurrentSteerAngle = engine::math::MoveTowards(CurrentSteerAngle, target, SteerWheelToDefaultSpeed * dt);
    } else {
        engine::Vec2 centre = Centre();
        engine::Vec2 p = ToWheel(centre, InputHelper::GetNearestTouchPosition(centre));
        float turn = 0;
        float lp = glm::length(PrevTouchPos), lc = glm::length(p);
        // A touch exactly on the centre has no direction, and its zero length would be a divisor
        // below.
        if (lp >= 1e-15f && lc >= 1e-15f) {
            float cosine = engine::math::Clamp(glm::dot(PrevTouchPos, p) / (lp * lc), -1.0f, 1.0f);
            turn = std::acos(cosine) * engine::Rad2Deg;
            // acos gives only the size of the turn; the cross product gives its side. Moving from
            // 100 pixels above the centre to 100 right of it goes from (0, -100) to (-100, 0): the
            // product is -10000, so the turn is -90, and the negation below makes that steer
            // right.
            if (PrevTouchPos.x * p.y - PrevTouchPos.y * p.x < 0) turn = -turn;
        }
        CurrentSteerAngle = engine::math::Clamp(CurrentSteerAngle + turn, -MaxSteerWheelAngle, MaxSteerWheelAngle);
        PrevTouchPos = p;
    }
    if (auto* rect = Node()->GetComponent<engine::RectTransform>()) rect->Rotation = CurrentSteerAngle;
    HorizontalControl =
        engine::math::Clamp(-CurrentSteerAngle / MaxSteerWheelAngle + (applies ? assist : 0.0f), -1.0f, 1.0f);
}

void SteerWheelControls::Init(CarControllerInput* userInput) {
    BaseControls::Init(userInput);
    if (SteerWheel) SteerWheel->UserInput.Reset(userInput);
    _connections.clear();
    BindHold(AccelerationBtn.Get(), SetAcceleration);
    BindHold(BrakeReverseBtn.Get(), SetBrakeReverse);
    BindSlide(HandBrakeBtn.Get(), SetHandBrake);
    BindSlide(BoostBtn.Get(), SetBoost);
    HideBoostWithoutBoost(BoostBtn.Get());
}

void SteerWheelControls::OnFrame() {
    if (UserInput && SteerWheel) UserInput->TargetHorizontal = SteerWheel->HorizontalControl;
}

void AccelerometerControls::Init(CarControllerInput* userInput) {
    BaseControls::Init(userInput);
    _connections.clear();
    BindHold(AccelerationBtn.Get(), SetAcceleration);
    BindHold(BrakeReverseBtn.Get(), SetBrakeReverse);
    BindSlide(HandBrakeBtn.Get(), SetHandBrake);
    BindSlide(BoostBtn.Get(), SetBoost);
    HideBoostWithoutBoost(BoostBtn.Get());
}

void AccelerometerControls::OnEnabled() { InputHelper::EnableAccelerometer(); }
void AccelerometerControls::OnDisabled() { InputHelper::DisableAccelerometer(); }
// Losing focus switches the sensor off even though the scheme stays enabled.
void AccelerometerControls::OnFocusChanged(bool focused) {
    if (focused) InputHelper::EnableAccelerometer();
    else InputHelper::DisableAccelerometer();
}

float AccelerometerControls::TiltTarget(float a) const {
    if (a >= -DeadZone && a <= DeadZone) return 0;
    // Measuring from the edge of the dead zone avoids a jump there: with the defaults, 5 degrees
    // gives 0, 27.5 gives 22.5 / 45 * 90 = 45, and 50 or more gives 90.
    float past = a > 0 ? a - DeadZone : a + DeadZone;
    return engine::math::Clamp(past / MaxAngle, -1.0f, 1.0f) * 90.0f;
}

void AccelerometerControls::OnFrame() {
    float b = TiltTarget(InputHelper::GetAccelerometerData().x * 90.0f);
    CarController* car = PlayerCar();
    if (car && !car->InHandBrake && AssistApplies(car)) b += car->VelocityAngle;
    b = engine::math::Clamp(b, -90.0f, 90.0f);
    // The clamp prevents overshoot on long frames. At the default 500 per second, a frame of 2 ms
    // or more reaches the target in one step.
    float k = engine::math::Clamp01(engine::Time::DeltaTime() * AccelerometerLerpSpeed);
    HorizontalAxis += (b / 90.0f - HorizontalAxis) * k;
    if (UserInput) UserInput->TargetHorizontal = HorizontalAxis;
}

}  // namespace game
