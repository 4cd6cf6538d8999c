/*
 * Sorts the lamps below its node into groups and switches each group as a whole. Reverse lamps
 * react to the car's gear event, brake lamps are polled each frame, and turn signals blink in a
 * routine. Each switch of a group also goes to AdditionalLighting, which is how a towing car
 * drives its trailer's lamps. Coupling sets that link on the towing car and keeps a back link
 * here, so that the old link can be cleared later.
 */
#include "game/damage/CarLighting.h"

#include <algorithm>

#include "engine/scene/SceneNode.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/Trailer.h"

namespace game {


void CarLighting::OnStart() {
    _started = true;
    for (auto* lamp : Node()->GetComponentsInChildren<LightObject>(true)) {
        switch (lamp->CarLightType) {
            case CarLightType::Main: MainLights.emplace_back(lamp); break;
            case CarLightType::Brake: BrakeLights.emplace_back(lamp); break;
            case CarLightType::TurnLeft: LeftTurnLights.emplace_back(lamp); break;
            case CarLightType::TurnRight: RightTurnLights.emplace_back(lamp); break;
            case CarLightType::Reverse: ReverseLights.emplace_back(lamp); break;
        }
    }
    // Follows a controller on the same node first; for a trailer, the coupling code below may
    // replace it with the towing car.
    SetCar(Node()->GetComponent<CarController>());
    for (auto* group : {&MainLights, &BrakeLights, &LeftTurnLights, &RightTurnLights, &ReverseLights})
        for (auto& lamp : *group)
            if (lamp) lamp->TryInitSoftSwitch();
    // A trailer's lighting follows the car it is coupled to.
    if (auto* trailer = Node()->GetComponent<Trailer>()) {
        _trailerConnection = trailer->OnConnectVehicleAction.AddListener([this](CarController* car) { OnTrailerConnected(car); });
        // A coupling made before the listener was added sends no event here, so the car already
        // present is applied directly.
        if (trailer->Car) OnTrailerConnected(trailer->Car.Get());
    }
}

// Both listeners capture this object, so they must be disconnected before it goes away.
void CarLighting::OnDestroyed() {
    _gearConnection.Disconnect();
    _trailerConnection.Disconnect();
}

void CarLighting::OnTrailerConnected(CarController* car) {
    // Clears the old car's link only while it still points here; if another lighting has taken
    // that place, its link must survive.
    if (auto* towing = _towingLighting.Get())
        if (towing->AdditionalLighting.Get() == this) towing->AdditionalLighting.Reset();
    _towingLighting.Reset();
    SetCar(car);
    if (!car) {
        SwithOffAllLights();
        return;
    }
    if (auto* towing = car->Node()->GetComponent<CarLighting>()) {
        towing->AdditionalLighting.Reset(this);
        _towingLighting.Reset(towing);
        // The trailer takes over the car's present main light state at once instead of waiting for
        // the next switch.
        MainLightsIsOn = towing->MainLightsIsOn;
        SetActiveMainLights(MainLightsIsOn);
        if (towing->CurrentTurnsState != TurnsStates::Off) TurnsEnable(towing->CurrentTurnsState);
    }
}

void CarLighting::SetCar(CarController* car) {
    // Reverse lamps change only on gear events. Once the old car is disconnected, none would
    // arrive to put them out, so they are switched off here.
    if (_car) {
        _gearConnection.Disconnect();
        SetActiveReverse(false);
    }
    _car.Reset(car);
    if (car) _gearConnection = car->OnChangeGearAction.AddListener([this](int gear) { OnChangeGear(gear); });
}

void CarLighting::OnChangeGear(int gear) { SetActiveReverse(gear < 0); }

void CarLighting::OnFrame() {
    if (!_car) return;
    bool brake = _car->CurrentBrake > 0;
    // Acts on changes only: a brake going 0, 0.3, 0.6, 0 gives one switch on and one switch off.
    if (brake != InBrake) {
        InBrake = brake;
        SetActiveBrake(brake);
    }
}

// Null lamps are skipped, and the callback is sent even when the group is empty, so listeners hear
// of the switch whether or not lamps exist.
void CarLighting::SetGroup(std::vector<engine::Ref<LightObject>>& group, CarLightType type, bool on) {
    for (auto& lamp : group)
        if (lamp) lamp->Switch(on, false);
    OnSetActiveLight.SafeInvoke(type, on);
}

void CarLighting::SetActiveMainLights(bool on) {
    SetGroup(MainLights, CarLightType::Main, on);
    // The comparison with this keeps a lighting that is linked to itself from calling itself
    // without end.
    if (auto* extra = AdditionalLighting.Get(); extra && extra != this) extra->SetActiveMainLights(on);
}

void CarLighting::SetActiveBrake(bool on) {
    SetGroup(BrakeLights, CarLightType::Brake, on);
    if (auto* extra = AdditionalLighting.Get(); extra && extra != this) extra->SetActiveBrake(on);
}

void CarLighting::SetActiveReverse(bool on) {
    SetGroup(ReverseLights, CarLightType::Reverse, on);
    if (auto* extra = AdditionalLighting.Get(); extra && extra != this) extra->SetActiveReverse(on);
}

void CarLighting::SwitchMainLights() {
    // Returns before the flag flips, so a lighting without main lamps keeps its state and passes
    // nothing on to AdditionalLighting.
    if (MainLights.empty()) return;
    MainLightsIsOn = !MainLightsIsOn;
    SetActiveMainLights(MainLightsIsOn);
}

void CarLighting::SwithOffAllLights() {
    SetActiveMainLights(false);
    SetActiveBrake(false);
    SetActiveReverse(false);
    TurnsEnable(TurnsStates::Off);
}

void CarLighting::TurnsEnable(TurnsStates state) {
    // Must come first: it puts out the lamps in ActiveTurns before Blink refills that list. It
    // leaves CurrentTurnsState alone, so the test below still sees the previous signal. Left
    // during Left therefore ends in Off, while Right during Left starts Right.
    TurnsDisable();
    if (state == CurrentTurnsState || state == TurnsStates::Off) {
        // Asking for Off (or for the running signal) stops it; Off has no lamps to blink.
        if (CurrentTurnsState != TurnsStates::Off)
            OnSetActiveLight.SafeInvoke(CurrentTurnsState == TurnsStates::Left ? CarLightType::TurnLeft : CarLightType::TurnRight, false);
        CurrentTurnsState = TurnsStates::Off;
    } else {
        CurrentTurnsState = state;
        _blink = StartRoutine(Blink(state));
    }
    if (auto* extra = AdditionalLighting.Get(); extra && extra != this) extra->TurnsEnable(state);
}

void CarLighting::TurnsDisable() {
    // The routine is stopped before the lamps go out, so it cannot light them again.
    StopRoutine(_blink);
    for (auto& lamp : ActiveTurns)
        if (lamp) lamp->Switch(false, false);
}

engine::TimedRoutine CarLighting::Blink(TurnsStates state) {
    // Alarm passes both tests below and so collects the left and the right lamps.
    ActiveTurns.clear();
    if (state == TurnsStates::Left || state == TurnsStates::Alarm)
        ActiveTurns.insert(ActiveTurns.end(), LeftTurnLights.begin(), LeftTurnLights.end());
    if (state == TurnsStates::Right || state == TurnsStates::Alarm)
        ActiveTurns.insert(ActiveTurns.end(), RightTurnLights.begin(), RightTurnLights.end());
    OnSetActiveLight.SafeInvoke(state == TurnsStates::Left ? CarLightType::TurnLeft : CarLightType::TurnRight, true);
    // A zero half-period would wake the routine again within the same frame.
    const double half = std::max(TurnsSwitchHalfRepeatTime, 0.01f);
    // With a half-period of 0.5 the lamps light at 0 s, go out at 0.5 s and light again at 1 s.
    // The loop has no exit of its own; TurnsDisable ends it by stopping the routine.
    while (true) {
        for (auto& lamp : ActiveTurns)
            if (lamp) lamp->Switch(true, false);
        co_await engine::Seconds(half);
        for (auto& lamp : ActiveTurns)
            if (lamp) lamp->Switch(false, false);
        co_await engine::Seconds(half);
    }
}

}  // namespace game
