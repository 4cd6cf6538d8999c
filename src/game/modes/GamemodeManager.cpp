/*
 * Runs what the challenges share: which manager is current, the restart after a thrown driver
 * comes to rest, and the reporting of results against a stored best. Creating a manager makes it
 * current, and MakeCurrent later hands that role to another. Only the current one should hold
 * _restartAfterAWhile, since FrameStep restarts the attempt on that flag. Report passes a result
 * to the popup, the record and the record display.
 */
#include "game/modes/GamemodeManager.h"

#include "engine/core/Time.h"
#include "game/driver/RagdollDriver.h"
#include "game/economy/MissionUIRef.h"
#include "game/economy/QuestSystem.h"
#include "game/frame/Extensions.h"
#include "game/hud/Popup.h"
#include "game/hazards/RespawnManager.h"
#include "game/modes/RaceBeginScreen.h"
#include "game/modes/RecordUIManager.h"
#include "game/player/PlayerController.h"
#include "platform/PrefsStore.h"

namespace game {

int ChallengeRecord::Get() {
    // Negative means not read yet, so the store is asked only once.
    if (_cached < 0) {
        auto* store = platform::PrefsStore::Instance();
        _cached = store ? store->GetInt(_key, 0) : 0;
        if (_cached < 0) _cached = 0;  // an edited store must not turn the cache back to "not read"
    }
    return _cached;
}

void ChallengeRecord::Set(int value) {
    _cached = value < 0 ? 0 : value;
    if (auto* store = platform::PrefsStore::Instance()) store->SetInt(_key, _cached);
}

bool ChallengeRecord::Raise(int value) {
    // Equalling the best is not a new best. With nothing stored the best is 0, so a first result
    // of 0 does not count either.
    if (Get() >= value) return false;
    Set(value);
    return true;
}

void GamemodeManager::OnCreated() {
    s_instance.Reset(this);
    _restartAfterAWhile = true;
}

void GamemodeManager::OnDestroyed() {
    // Clears the pointers only if they are its own, so an old manager going away does not unseat
    // its successor.
    if (s_instance.Get() == this) s_instance.Reset(nullptr);
    if (s_active.Get() == this) s_active.Reset(nullptr);
}

void GamemodeManager::MakeCurrent() {
    // Set before the early return: a manager that is current by creation becomes active only here.
    s_active.Reset(this);
    GamemodeManager* previous = s_instance.Get();
    if (previous == this) return;
    if (previous) {
        // Without this, both managers would go on restarting the attempt.
        previous->_restartAfterAWhile = false;
        previous->_restartTime = 0;
    }
    s_instance.Reset(this);
    _restartAfterAWhile = true;
}

void GamemodeManager::SetUp() {
    Extensions::NextTick(this, [this] {
        _driver.Reset(RagdollDriver::Instance());
        _questSystem.Reset(QuestSystem::Instance());
        _raceBeginScreen.Reset(RaceBeginScreen::Instance());
        if (_driver)
            _kicked = _driver->OnDriverKicked().AddListener([this] {
                // Each manager listens, but only the current one counts the throw.
                if (Instance() == this) ++_attempts;
            });
        Extensions::Timer(
            this,
            [this] {
                if (auto* player = PlayerController::Instance()) _controller = player->Car;
            },
            0.5f);
    });
    // OnCreated gave each manager the flag; dropping it and handing it to the current one leaves
    // the others without it.
    _restartAfterAWhile = false;
    if (GamemodeManager* current = Instance()) current->_restartAfterAWhile = true;
}

RagdollDriver* GamemodeManager::Driver() {
    if (!_driver) _driver.Reset(RagdollDriver::Instance());
    return _driver.Get();
}

RecordUIManager* GamemodeManager::RecordDisplay() { return RecordUIManager::Instance(); }

bool GamemodeManager::DriverKicked() const { return _driver && _driver->IsKicked(); }

float GamemodeManager::DriverSqrSpeed() const { return _driver ? _driver->BodySqrMagnitude() : 1.0f; }

void GamemodeManager::FrameStep() {
    if (!HasDriver()) return;
    const bool resting = DriverKicked() && _restartAfterAWhile && engine::Time::TimeScale() != 0 &&
                         DriverSqrSpeed() < RestSqrSpeed;
    if (!resting) {
        // The driver must rest without a break: movement, or a time scale of 0, cancels the
        // countdown. 0 stands for no countdown running.
        _restartTime = 0;
        return;
    }
    const double now = engine::Time::RealtimeSinceStartup();
    if (_restartTime == 0) _restartTime = now + RestDelay;
    else if (now >= _restartTime) Restart();
}

void GamemodeManager::Restart() {
    ++_restarts;
    // Listeners run before the car is respawned, and may find time still slowed or stopped.
    OnRestartEvent.Invoke();
    engine::Time::SetTimeScale(1);
    if (auto* respawn = RespawnManager::Instance()) respawn->RespawnCar(false);
    _restartTime = 0;
}

void GamemodeManager::ShowInfoText(const std::string& title, const std::string& text, float speed) {
    // The driver is out of the car by now: the popup must show anyway.
    if (Popup* popup = Popup::Instance()) popup->ShowPopup(title, text, speed, InfoTextSeconds, true);
}

void GamemodeManager::HideInfoText(float speed) {
    if (Popup* popup = Popup::Instance()) popup->HidePopup(speed);
}

std::string GamemodeManager::LocalizedTitle() const { return MissionUIRef::Localize(TitleKey); }

void GamemodeManager::Report(int result, const std::string& text, ChallengeRecord& record,
                             const std::string& postfix) {
    ShowInfoText(LocalizedTitle(), text, 1);
    // Raised before the display is filled, so with a best of 40 and a result of 55 it shows 55 for
    // both.
    const bool newBest = record.Raise(result);
    RecordUIManager* display = RecordDisplay();
    if (!display) return;
    if (newBest) display->MarkNewBest();
    display->UpdateText(record.Get(), result, postfix);
    if (!display->IsCanvasGroupActive()) display->DisplayRecord(3, 2, false);
}

}  // namespace game
