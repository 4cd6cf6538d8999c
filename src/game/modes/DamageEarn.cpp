/*
 * Turns collisions of the player's car into a crash sum for the stunt popup. A collision event
 * runs through HandleCollision, which works out its strength, OnImpact, which filters and scales
 * it, and OnDamage, which adds it up and shows it. OnFrame rebinds after a car change and runs the
 * popup's bar down. CarDrift reads the closing time kept here and stays off the popup until then.
 */
#include "game/modes/DamageEarn.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/SceneManager.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneNode.h"
#include "game/damage/VehicleDamageController.h"
#include "game/frame/Extensions.h"
#include "game/hazards/RespawnManager.h"
#include "game/modes/StuntPopup.h"
#include "game/player/PlayerController.h"
#include "game/vehicle/CarController.h"

namespace game {

void DamageEarn::OnStart() {
    const std::string scene = engine::SceneManager::ActiveSceneName();
    if (const DamageMoneyScale* s = FindScale(MoneyScales, scene)) {
        _moneyScale = s->Scale;
        _hasScale = true;
    } else {
        engine::Log::Info("DamageEarn: no crash scale for scene " + scene + "; crashes score nothing here");
    }
    Extensions::Timer(this, [this] { _bindDue = true; }, 0.5f);
    if (RespawnManager* respawn = RespawnManager::Instance())
        _restart = respawn->OnRestart.AddListener(
            [this] { _lastTimeImpact = engine::Time::RealtimeSinceStartup() + RespawnQuiet; });
}

void DamageEarn::Bind() {
    _bindDue = true;
    PlayerController* pc = PlayerController::Instance();
    CarController* car = pc ? pc->Car.Get() : nullptr;
    if (!car || !_hasScale) return;  // without a scale entry the crash watcher stays unbound
    auto* damage = car->Node()->GetComponent<VehicleDamageController>();
    // Leaving early keeps _car as it was, so OnFrame tries again on the next frame while the cars
    // differ.
    if (!damage) return;
    _car.Reset(car);
    if (Canvas) {
        Canvas->SetParent(car->Node(), false);
        Canvas->SetLocalPosition(engine::Vec3(0));
    }
    _listener = damage->CollisionEvent.AddListener([this](const engine::Collision& c) { HandleCollision(c); });
}

void DamageEarn::HandleCollision(const engine::Collision& collision) {
    if (collision.Contacts.empty() || !_car || !_car->RB()) return;
    // Only speed along the contact normal counts, so a scrape along a wall stays weak. At 1500 kg
    // and 8 m/s head-on, a is 12000.
    OnImpact(glm::dot(collision.Contacts.front().Normal, collision.RelativeVelocity) * _car->RB()->Mass());
}

void DamageEarn::OnImpact(float a) {
    const double now = engine::Time::RealtimeSinceStartup();
    // A respawn pushes the same time 1.5 s ahead, so this one test covers both the cooldown and
    // the drop onto the spot.
    if (_lastTimeImpact != 0 && _lastTimeImpact > now) return;
    if (!_hasScale || a < MinImpact) return;
    _lastTimeImpact = now + ImpactCooldown;
    const float r = engine::Random::Global().Range(_moneyScale.min, _moneyScale.max);
    // With a = 12000 and r = 20 this passes on 1.5 * 20 = 30, which OnDamage turns into 3.
    OnDamage(std::clamp(a / ImpactDivisor, 0.0f, MaxImpactValue) * r);
}

void DamageEarn::OnDamage(float impulse) {
    const double now = engine::Time::RealtimeSinceStartup();
    const float v = impulse / 10;
    if (now < _lastTimeDamage) _lastDamage += v;
    else _lastDamage = v;
    // A sum of 1 or less opens no window, so the next hit after it starts afresh. Above that, each
    // hit moves the closing time to 3 s from now.
    if (_lastDamage <= 1) return;
    _lastTimeDamage = now + Window;
    _timer = Window;
    const int shown = static_cast<int>(_lastDamage);
    _lastShowPopupResult = StuntPopup::Show(StuntTerm("crash"), engine::Format("{0}", shown), 2, 4, false);
    if (_lastShowPopupResult) _lastShown = shown;
}

void DamageEarn::OnFrame() {
    // Follows the player into another car (car switch) once the first binding is due.
    if (_bindDue) {
        PlayerController* pc = PlayerController::Instance();
        if (pc && pc->Car.Get() != _car.Get()) Bind();
    }
    if (engine::Time::RealtimeSinceStartup() >= _lastTimeDamage) return;
    _timer -= engine::Time::UnscaledDeltaTime();
    // Moves the bar only if the popup took the crash text, so a refused crash does not drive
    // another value's bar.
    if (_lastShowPopupResult) StuntPopup::Progress(_timer / Window);
}

}  // namespace game
