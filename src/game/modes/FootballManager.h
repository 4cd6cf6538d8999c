#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"
#include "game/modes/BasketballManager.h"

namespace engine {
class Animator;
}

namespace game {

/// Which way a goalkeeper dives; the animator flag of the same name picks his animation.
enum class KeeperSide { Left = 0, Right = 1, RightHalf = 2, LeftHalf = 3 };
const char* KeeperFlag(KeeperSide side);
/// Sets the side's flag true and the other three false.
void SetKeeperSide(engine::Animator& animator, KeeperSide side);

/// Throw the driver into the goal ("Gate Trigger") or against a goalkeeper ("Keeper"): both score
/// like rings, once per visit.
class FootballManager : public BasketballManager {
public:
    /// On the keeper's body: a hit makes him fall and scores through the ring watcher beside it.
    class Keeper : public engine::SceneScript {
    public:
        engine::Ref<engine::Animator> Animator;
        void OnStart() override;
        void OnContactEnter(const engine::Collision& c) override;
        bool WantsFrameCalls() const override { return false; }

    private:
        engine::Ref<BasketRingTrigger> _trigger;
    };

    struct KeeperInfo {
        engine::Ref<engine::Animator> KeeperAnimator;
        KeeperSide Side = KeeperSide::Left;
    };

    std::vector<KeeperInfo> Keepers;

    FootballManager() { RecordSaveKey = "FootballRecord"; }
    std::string ChallengeName() const override { return "FootballManager"; }
    void OnScored(BasketRingTrigger* trigger, int score, bool isSecond) override;

protected:
    void SetUp() override;
};

}  // namespace game
