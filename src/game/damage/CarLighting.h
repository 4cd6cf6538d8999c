#pragma once
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/scene/SceneScript.h"
#include "game/damage/LightObject.h"

namespace game {

class CarController;
class Trailer;

/// Turn-signal state.
enum class TurnsStates { Off = 0, Left = 1, Right = 2, Alarm = 3 };

/// Switches a car's lamp groups: main lights, brake and reverse lamps that follow the car, and
/// blinking turn signals; a coupled trailer's lighting repeats every switch.
class CarLighting : public engine::SceneScript {
public:
    float TurnsSwitchHalfRepeatTime = 0.5f;  ///< s on and s off of a blinking lamp, > 0
    std::vector<engine::Ref<LightObject>> MainLights;
    std::vector<engine::Ref<LightObject>> LeftTurnLights;
    std::vector<engine::Ref<LightObject>> RightTurnLights;
    std::vector<engine::Ref<LightObject>> BrakeLights;
    std::vector<engine::Ref<LightObject>> ReverseLights;
    bool InBrake = false;
    bool MainLightsIsOn = false;
    TurnsStates CurrentTurnsState = TurnsStates::Off;
    std::vector<engine::Ref<LightObject>> ActiveTurns;  ///< the lamps blinking now
    /// (group, on) after each group switch.
    engine::CallbackList<CarLightType, bool> OnSetActiveLight;
    /// A second lighting (a coupled trailer's) that repeats every switch.
    engine::Ref<CarLighting> AdditionalLighting;

    CarController* Car() const { return _car.Get(); }
    /// Follows this car's gear (reverse lamps) and brake; null detaches.
    void SetCar(CarController* car);

    void SetActiveMainLights(bool on);
    void SetActiveBrake(bool on);
    void SetActiveReverse(bool on);
    /// Toggles the main lights (when the car has any).
    void SwitchMainLights();
    void SwithOffAllLights();
    /// Starts a signal; asking for the running one turns it off.
    void TurnsEnable(TurnsStates state);
    void TurnsDisable();

    void OnStart() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    void OnChangeGear(int gear);
    void SetGroup(std::vector<engine::Ref<LightObject>>& group, CarLightType type, bool on);
    engine::TimedRoutine Blink(TurnsStates state);
    void OnTrailerConnected(CarController* car);

    engine::Ref<CarController> _car;
    engine::ScopedConnection _gearConnection;
    engine::ScopedConnection _trailerConnection;
    engine::Ref<CarLighting> _towingLighting;
    engine::RoutineHandle _blink;
    bool _started = false;
};

}  // namespace game
