#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"
#include "game/modes/GamemodeManager.h"

namespace engine {
class Collider;
class SceneNode;
}  // namespace engine

namespace game {

/// Throw the driver through the hoops: each ring scores its ScoreCount once per visit of the map.
class BasketballManager : public GamemodeManager {
public:
    /// Watches one ring (or anything passed on from a contact, like a keeper).
    class BasketRingTrigger : public engine::SceneScript {
    public:
        using ScoredAction = std::function<void(BasketRingTrigger*, int score, bool isSecond)>;
        void Init(ScoredAction onScore, int score);
        /// The same test as a trigger entry, for an object that touched a solid watcher.
        void EnterFromContact(engine::SceneNode* other);
        bool IsCollided() const { return _isCollided; }
        int RingScore() const { return _ringScore; }
        void OnTriggerEnter(engine::Collider& other) override;
        bool WantsFrameCalls() const override { return false; }

    private:
        void Enter(engine::SceneNode* other, bool isSecond);
        bool _isCollided = false;
        int _ringScore = 1;
        ScoredAction _onScored;
    };

    struct RingInfo {
        engine::Ref<engine::Collider> TriggerCollider;
        int ScoreCount = 1;
        engine::Ref<BasketRingTrigger> Trigger;
    };

    std::vector<RingInfo> Rings;
    std::string RecordSaveKey = "BasketRecord";

    std::string ChallengeName() const override { return "BasketballManager"; }
    int CurrentResult() const override { return _lastScore; }
    int BestRecord() const override { return const_cast<ChallengeRecord&>(_record).Get(); }
    /// Scores and quest reports of one ring.
    virtual void OnScored(BasketRingTrigger* trigger, int score, bool isSecond);

protected:
    void SetUp() override;
    ChallengeRecord _record{"BasketRecord"};
    int _lastScore = 0;
};

}  // namespace game
