#pragma once
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/physics/Collision.h"
#include "game/frame/Singleton.h"
#include "game/modes/ScoreScales.h"

namespace game {

class CarController;

/// Turns the player car's hard impacts into a crash value in the stunt popup. Impacts within 3 s
/// of real time of each other add up; the value changes no balance.
class DamageEarn : public Singleton<DamageEarn> {
public:
    std::vector<DamageMoneyScale> MoneyScales;
    /// A world-space canvas to carry along under the car (optional).
    engine::Ref<engine::SceneNode> Canvas;

    static constexpr float MinImpact = 3000;       ///< a below this is no crash
    static constexpr float ImpactDivisor = 8000;
    static constexpr float MaxImpactValue = 350;   ///< before the scene's factor
    static constexpr float ImpactCooldown = 0.5f;  ///< s of real time
    static constexpr float Window = 3;             ///< s of real time a crash sum stays open
    /// s of real time after a respawn in which the car's drop onto the spot scores nothing.
    static constexpr float RespawnQuiet = 1.5f;

    /// Real time at which the crash window closes.
    double LastTimeDamage() const { return _lastTimeDamage; }
    float LastDamage() const { return _lastDamage; }
    /// The integer last shown, -1 before the first.
    int LastShown() const { return _lastShown; }
    bool HasScale() const { return _hasScale; }
    bool IsBound() const { return _car.Get() != nullptr; }

    /// Adds impulse / 10 to the open window (or starts a new one) and shows the sum once above 1.
    void OnDamage(float impulse);
    /// One collision of the car: the impact a = (first contact normal · relative velocity) × mass.
    void HandleCollision(const engine::Collision& collision);
    /// An impact of strength a: ignored within 0.5 s of the last one or below 3000, else
    /// clamp(a / 8000, 0, 350) × a random factor from the scene's range goes to OnDamage.
    void OnImpact(float a);
    /// Binds to the player's car now (normally 0.5 s after the first frame and on a car change).
    void Bind();

    void OnStart() override;
    void OnFrame() override;

private:
    engine::Ref<CarController> _car;
    engine::ScopedConnection _listener;
    engine::ScopedConnection _restart;
    MinMax _moneyScale;
    bool _hasScale = false;
    bool _bindDue = false;
    double _lastTimeDamage = 0;
    float _lastDamage = 0;
    float _timer = 0;
    double _lastTimeImpact = 0;
    bool _lastShowPopupResult = false;
    int _lastShown = -1;
};

}  // namespace game
