#pragma once
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/scene/SceneScript.h"
#include "game/modes/GamemodeManager.h"

namespace engine {
class Collider;
class SceneNode;
}  // namespace engine

namespace game {

/// Knock the barrel wall over with the thrown driver: every barrel that reaches the ground
/// ("Default") scores LevelForBarrel points; the attempt ends 4 s after the last barrel fell.
class BarrelJumpManager : public GamemodeManager {
public:
    /// Watches one barrel: the ground counts it once per attempt, the driver switches the camera.
    class BarrelTrigger : public engine::SceneScript {
    public:
        engine::GameEvent<> OnBarrelCollided;
        engine::GameEvent<> OnPlayerCollided;
        void OnContactEnter(const engine::Collision& c) override;
        bool WantsFrameCalls() const override { return false; }
    };

    static BarrelJumpManager* Instance() { return s_instance.Get(); }
    static constexpr const char* RecordKey = "BarrelRecord";
    static constexpr float EndDelay = 4.0f;  ///< s of real time after the last barrel hit

    std::vector<engine::Ref<engine::Collider>> Barrels;
    /// The barrel camera's node, active from the first barrel hit to the reset.
    engine::Ref<engine::SceneNode> Cam;
    int LevelForBarrel = 10;

    /// Barrels knocked over in this attempt.
    int Result() const { return _barrelsCollided; }
    /// A barrel has been hit and the attempt's end has passed.
    bool IsActive() const;
    /// Called by the respawn: barrels back where they stood, counts cleared.
    void Reset();

    std::string ChallengeName() const override { return "BarrelJumpManager"; }
    int CurrentResult() const override { return _barrelsCollided * LevelForBarrel; }
    int BestRecord() const override { return const_cast<ChallengeRecord&>(_record).Get(); }
    const std::vector<engine::Ref<BarrelTrigger>>& Triggers() const { return _barrelTriggers; }

    void OnCreated() override;
    void OnDestroyed() override;

protected:
    void SetUp() override;
    void FrameStep() override;

private:
    struct Barrel {
        engine::Ref<engine::SceneNode> Node;
        engine::Vec3 Position{0};
    };
    void SwitchToBarrelCamera();
    void CountHit();

    static inline engine::Ref<BarrelJumpManager> s_instance;
    ChallengeRecord _record{RecordKey};
    std::vector<Barrel> _barrelsDefaultPositions;
    std::vector<engine::Ref<BarrelTrigger>> _barrelTriggers;
    std::vector<engine::ScopedConnection> _connections;
    int _barrelsCollided = 0;
    bool _wasTextShowed = false;
    double _lastTimeCollided = 0;
};

}  // namespace game
