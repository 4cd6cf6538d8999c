#pragma once
#include <string>

#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"

namespace game {

class CarController;
class QuestSystem;
class RaceBeginScreen;
class RagdollDriver;
class RecordUIManager;

/// The frame of one driver-throw attempt: watches the thrown driver and restarts the attempt
/// (respawn of car and driver) once he has lain still for RestDelay s of real time. Challenges
/// derive from it and show their current value through the info-text hooks.
///
/// Several managers may share a scene; only the current one (`Instance`, the last created or the
/// one whose zone the player drove into last) restarts attempts through the rest watch.
class GamemodeManager : public engine::SceneScript {
public:
    static GamemodeManager* Instance() { return s_instance.Get(); }
    /// The challenge whose zone the player drove into last, or null.
    static GamemodeManager* Active() { return s_active.Get(); }

    /// Localization key of the result title (scene data).
    std::string TitleKey;
    /// Popup display time of a shown value, s of real time.
    float InfoTextSeconds = 3.0f;

    static constexpr float RestSqrSpeed = 0.15f;  ///< m²/s²: below this the body counts as lying still
    static constexpr float RestDelay = 5.0f;      ///< s of real time lying still before the restart

    engine::GameEvent<> OnRestartEvent;

    /// Restarts the attempt now: the event, time scale 1, the respawn.
    virtual void Restart();
    /// Shows an attempt's current value in the popup.
    virtual void ShowInfoText(const std::string& title, const std::string& text, float speed);
    virtual void HideInfoText(float speed);

    /// Makes this manager the one that restarts attempts (its zone was entered).
    void MakeCurrent();
    bool RestartAfterAWhile() const { return _restartAfterAWhile; }
    /// Real time at which the rest countdown fires; 0 while none runs.
    double RestartTime() const { return _restartTime; }
    int Restarts() const { return _restarts; }
    int Attempts() const { return _attempts; }

    /// Name of the challenge for the report.
    virtual std::string ChallengeName() const { return "GamemodeManager"; }
    /// The current attempt's result and the best, for the report (-1 when the challenge has none).
    virtual int CurrentResult() const { return -1; }
    virtual int BestRecord() const { return -1; }

    void OnCreated() override;
    void OnStart() override { SetUp(); }
    void OnFrame() override { FrameStep(); }
    void OnDestroyed() override;

    /// Localized TitleKey (the key itself without a localizer).
    std::string LocalizedTitle() const;

protected:
    /// Takes the driver, popup and quests at the end of the frame and the car 0.5 s later.
    virtual void SetUp();
    /// The rest watch.
    virtual void FrameStep();
    void SetRestartAfterAWhile(bool value) { _restartAfterAWhile = value; }
    void ClearCountdown() { _restartTime = 0; }
    RagdollDriver* Driver();
    RecordUIManager* RecordDisplay();
    /// What the rest watch reads of the driver (tests stand in a still or moving body).
    virtual bool HasDriver() const { return _driver.Get() != nullptr; }
    virtual bool DriverKicked() const;
    virtual float DriverSqrSpeed() const;

    /// Reports a result: the info text, the record raised to it when below, the record display.
    void Report(int result, const std::string& text, class ChallengeRecord& record, const std::string& postfix);

    engine::Ref<RagdollDriver> _driver;
    engine::Ref<CarController> _controller;
    engine::Ref<QuestSystem> _questSystem;
    engine::Ref<RaceBeginScreen> _raceBeginScreen;

private:
    static inline engine::Ref<GamemodeManager> s_instance;
    static inline engine::Ref<GamemodeManager> s_active;
    bool _restartAfterAWhile = true;
    double _restartTime = 0;
    int _restarts = 0;
    int _attempts = 0;
    engine::ScopedConnection _kicked;
};

/// A record kept in the encrypted store under one key: read once, written at once.
class ChallengeRecord {
public:
    explicit ChallengeRecord(std::string key) : _key(std::move(key)) {}
    const std::string& Key() const { return _key; }
    void SetKey(std::string key) {
        _key = std::move(key);
        _cached = -1;
    }
    int Get();
    void Set(int value);
    /// Raises the record to value when it is below; true when it did.
    bool Raise(int value);

private:
    std::string _key;
    int _cached = -1;  // -1: not read yet
};

}  // namespace game
