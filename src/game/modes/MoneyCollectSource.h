#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class AudioClip;
class AudioSource;
class Collider;
}  // namespace engine

namespace game {

/// An RP pickup: 1 RP when the player's car touches it, remembered per map by its index among its
/// siblings so it is collected once. Keep a map's pickups under one parent: the index is the key.
class MoneyCollectSource : public engine::SceneScript {
public:
    std::vector<std::shared_ptr<engine::AudioClip>> Clips;
    static constexpr float SpinSpeed = 50;  ///< degrees per second of game time

    /// The one audio source every pickup plays on.
    static engine::AudioSource* SharedSource();
    /// One frame's spin: the local rotation after `from` turned by SpinSpeed for dt seconds.
    static engine::Quat SpinStep(const engine::Quat& from, float dt);
    /// The collected-list lengths that log "player_collect_{n}rp".
    static bool IsAnalyticsMilestone(size_t count);

    /// Collects this pickup: RP, sound, quest, the stored list; hides it.
    void PlayAudio();
    bool Collected() const { return _collected; }

    void OnStart() override;
    void OnFrame() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool _collected = false;
};

}  // namespace game
