/*
 * Grows a flight value while the player's car is in the air and reports it when the flight ends.
 * OnFrame rebinds on a car change, asks CarOnGround and passes the answer to Step, which either
 * adds air time or calls EndFlight. A collision also calls EndFlight, through the listener set in
 * Bind. Reports go out as OnStuntEnd, which OnStart connects to the quest system.
 */
#include "game/modes/FlyEarn.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/SceneManager.h"
#include "engine/scene/SceneNode.h"
#include "game/damage/VehicleDamageController.h"
#include "game/economy/QuestSystem.h"
#include "game/frame/Extensions.h"
#include "game/frame/LoadingScreen.h"
#include "game/hazards/RespawnManager.h"
#include "game/main/GameServices.h"
#include "game/modes/StuntPopup.h"
#include "game/player/PlayerController.h"
#include "game/vehicle/CarController.h"

namespace game {

void FlyEarn::OnStart() {
    const std::string scene = engine::SceneManager::ActiveSceneName();
    if (const FlyMoneyScale* s = FindScale(MoneyScales, scene)) _moneyScale = s->Scale;
    else engine::Log::Info("FlyEarn: no flight scale for scene " + scene + "; flights score nothing here");
    _quest = OnStuntEnd.AddListener([](int value) {
        if (QuestSystem* quests = QuestSystem::Instance()) quests->LogEvent(MissionInfo::ActionType::FlyTotal, value);
    });
    Extensions::Timer(this, [this] { _bindDue = true; }, 0.5f);
    if (RespawnManager* respawn = RespawnManager::Instance())
        _restart = respawn->OnRestart.AddListener([this] {
            // Cleared directly rather than through EndFlight, so a flight cut short by a respawn
            // is not reported.
            _lastFly = 0;
            _quietUntil = engine::Time::RealtimeSinceStartup() + 1.5;
        });
}

void FlyEarn::Bind() {
    _bindDue = true;
    PlayerController* pc = PlayerController::Instance();
    CarController* car = pc ? pc->Car.Get() : nullptr;
    _car.Reset(car);
    _collision = engine::ScopedConnection();
    _lastFly = 0;
    if (!car) return;
    if (auto* damage = car->Node()->GetComponent<VehicleDamageController>())
        _collision = damage->CollisionEvent.AddListener([this](const engine::Collision&) { EndFlight(); });
}

// Needs a bound car, which OnFrame checks first. Blocked control, a thrown driver or a loading
// screen count as ground, so time in those states earns nothing.
bool FlyEarn::CarOnGround() const {
    CarController* car = _car.Get();
    if (Extensions::IsAnyWheelGrounded(car) || car->BlockControl) return true;
    if (IRespawnDriver* d = GameServices::Get().Driver; d && d->DriverIsKicked()) return true;
    LoadingScreen* loading = LoadingScreen::Instance();
    return loading && loading->IsEnabled();
}

void FlyEarn::EndFlight() {
    if (_lastFly >= MinReported) {
        // Rounds where the popup cuts off: a flight worth 3.7 last shows 3 but is reported as 4.
        _lastStunt = Extensions::ToInt(_lastFly);
        ++_stunts;
        OnStuntEnd.Invoke(_lastStunt);
    }
    // Zeroing makes repeated calls on the ground harmless. After a hit in mid-air the count starts
    // again from 0, so one jump can give two reports.
    _lastFly = 0;
}

void FlyEarn::Step(bool onGround, float dt) {
    if (onGround) {
        EndFlight();
    } else {
        // The scale stays 0 in a scene without an entry, so the value never reaches MinReported
        // there.
        _lastFly += dt * _moneyScale;
        _lastTimeFly = engine::Time::RealtimeSinceStartup() + Window;
    }
    if (_lastFly < MinReported) return;
    // Shown every frame of the flight, so the value counts up.
    const int shown = static_cast<int>(_lastFly);
    if (StuntPopup::Show(StuntTerm("fly"), engine::Format("{0}", shown), 2, 4, false)) {
        _lastShown = shown;
        StuntPopup::Progress(1);
    }
}

void FlyEarn::OnFrame() {
    if (_bindDue) {
        PlayerController* pc = PlayerController::Instance();
        if (pc && pc->Car.Get() != _car.Get()) Bind();
    }
    if (!_car) return;
    Step(CarOnGround() || engine::Time::RealtimeSinceStartup() < _quietUntil, engine::Time::DeltaTime());
}

}  // namespace game
