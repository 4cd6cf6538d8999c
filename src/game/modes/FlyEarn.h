#pragma once
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/physics/Collision.h"
#include "game/frame/Singleton.h"
#include "game/modes/ScoreScales.h"

namespace game {

class CarController;

/// Turns the player car's time in the air into a flight value in the stunt popup. A flight worth 2
/// or more is reported once when it ends (OnStuntEnd, which feeds the FlyTotal quest).
class FlyEarn : public Singleton<FlyEarn> {
public:
    std::vector<FlyMoneyScale> MoneyScales;
    /// Raised with the rounded value (ties to even) when a flight worth at least 2 ends.
    engine::GameEvent<int> OnStuntEnd;

    static constexpr float MinReported = 2;
    static constexpr float Window = 3;  ///< s of real time the flight window stays open after landing

    /// Real time at which the flight window closes.
    double LastTimeFly() const { return _lastTimeFly; }
    float LastFly() const { return _lastFly; }
    float MoneyScale() const { return _moneyScale; }
    int LastShown() const { return _lastShown; }
    /// Flights reported through OnStuntEnd in this scene, and the last reported value.
    int Stunts() const { return _stunts; }
    int LastStunt() const { return _lastStunt; }

    /// One frame of the watcher: in the air the value grows by dt × scale; on the ground it ends.
    void Step(bool onGround, float dt);
    /// Ends the flight as a landing would (a hit ends it even with no wheel down).
    void EndFlight();
    void Bind();

    void OnStart() override;
    void OnFrame() override;

private:
    bool CarOnGround() const;

    engine::Ref<CarController> _car;
    engine::ScopedConnection _collision;
    engine::ScopedConnection _quest;
    engine::ScopedConnection _restart;
    double _quietUntil = 0;  // the respawn's drop onto the spot is no flight
    float _moneyScale = 0;
    float _lastFly = 0;
    double _lastTimeFly = 0;
    bool _bindDue = false;
    int _lastShown = -1;
    int _stunts = 0;
    int _lastStunt = 0;
};

}  // namespace game
