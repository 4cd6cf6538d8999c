#pragma once
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"
#include "game/modes/GamemodeManager.h"

namespace engine {
class Collider;
class RigidBody;
class SceneNode;
}  // namespace engine

namespace game {

/// Throw the driver as high as possible into the catching zone: it brakes him to a stand and the
/// height of his hips above CountStartPos is the result.
class HighJumpManager : public GamemodeManager {
public:
    /// The catching zone: holds the driver it caught by raising his bodies' drag.
    class HighJumpTrigger : public engine::SceneScript {
    public:
        static constexpr float DragLimit = 100.0f;
        static constexpr float DragPerSecond = 50.0f;
        engine::GameEvent<> OnPlayerCollided;
        bool IsCatched() const { return _isCatched; }
        void Reset();
        void OnTriggerEnter(engine::Collider& other) override;
        void OnPhysicsStep() override;

    private:
        bool _isCatched = false;
        bool _braking = false;
        std::vector<engine::Ref<engine::RigidBody>> _hipsBodies;
    };

    static constexpr const char* RecordKey = "HighJumpRecord";

    engine::Ref<engine::Collider> HighJumpTriggerCollider;
    /// The point of height 0.
    engine::Ref<engine::SceneNode> CountStartPos;
    float LevelCoefficent = 1.2f;

    /// The score of a height h in metres: h × LevelCoefficent to the nearest integer, ties to even.
    int Score(float height) const;
    float LastFlatY() const { return _lastFlatY; }
    bool IsPlayerCollided() const { return _isPlayerCollided; }
    void Reset();

    std::string ChallengeName() const override { return "HighJumpManager"; }
    int CurrentResult() const override { return _isPlayerCollided ? Score(_lastFlatY) : 0; }
    int BestRecord() const override { return const_cast<ChallengeRecord&>(_record).Get(); }

protected:
    void SetUp() override;
    void FrameStep() override;

private:
    ChallengeRecord _record{RecordKey};
    bool _isPlayerCollided = false;
    engine::Ref<HighJumpTrigger> _highJump;
    float _lastFlatY = 0;
    std::vector<engine::ScopedConnection> _connections;
};

}  // namespace game
