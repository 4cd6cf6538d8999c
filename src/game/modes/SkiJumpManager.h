#pragma once
#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"
#include "game/modes/GamemodeManager.h"

namespace engine {
class Collider;
}

namespace game {

/// Throw the driver as far as possible down the landing zone: whole metres from the zone's start
/// along z count while he is inside it; leaving the zone takes that flight's record back.
class SkiJumpManager : public GamemodeManager {
public:
    /// Knows whether any part of the driver is inside the landing zone.
    class SkiJumpCounterTrigger : public engine::SceneScript {
    public:
        bool IsEnteredTrigger() const { return _enteredTrigger; }
        void Reset();
        void OnTriggerEnter(engine::Collider& other) override;
        void OnTriggerExit(engine::Collider& other) override;
        bool WantsFrameCalls() const override { return false; }

    private:
        bool _enteredTrigger = false;
        int _inside = 0;  // limbs inside: one limb leaving must not end the stay
    };

    static constexpr const char* RecordKey = "SkiRecord";

    /// The landing zone; its node's position is where the metres start.
    engine::Ref<engine::Collider> TriggerCollider;
    float LevelCoefficent = 1.2f;

    /// Whole metres of hips past the zone's start along z, never below 0; 0 without a driver.
    int Metres() const;
    /// Whole metres from zoneZ to hipsZ along z, never below 0.
    static int WholeMetres(float hipsZ, float zoneZ);
    int Score(int metres) const;
    int RecordBeforeTrigger() const { return _recordBeforeTrigger; }
    void Reset();

    std::string ChallengeName() const override { return "SkiJumpManager"; }
    int CurrentResult() const override { return _lastResult; }
    int BestRecord() const override { return const_cast<ChallengeRecord&>(_record).Get(); }

protected:
    void SetUp() override;
    void FrameStep() override;

private:
    ChallengeRecord _record{RecordKey};
    engine::Ref<SkiJumpCounterTrigger> _counterTrigger;
    int _recordBeforeTrigger = 0;
    int _lastResult = 0;
    bool _showing = false;  // this challenge's value is on the popup
};

}  // namespace game
