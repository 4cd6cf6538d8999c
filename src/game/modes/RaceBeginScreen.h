#pragma once
#include <memory>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "game/frame/Singleton.h"

namespace engine {
class AudioClip;
class CanvasGroup;
class SceneNode;
}  // namespace engine

namespace game {

class MissionUIRef;

/// The briefing at the start of a ride: today's quests with their progress (finished ones are
/// collected by a click on their row); the driving camera stays off until Continue().
class RaceBeginScreen : public Singleton<RaceBeginScreen> {
public:
    /// Panels faded out on continue.
    std::vector<engine::Ref<engine::CanvasGroup>> GameCanvases;
    /// Container of the briefing's quest rows.
    engine::Ref<engine::SceneNode> MissionsLayout;
    /// Row templates by reward currency; each holds a MissionUIRef.
    std::shared_ptr<engine::SceneNode> MissionDollarTemplate, MissionRPTemplate;
    std::shared_ptr<engine::AudioClip> CollectRPSound;

    bool IsRaceStarted() const { return _isRaceStarted; }
    /// Bound to the briefing's button.
    void Continue();
    const std::vector<engine::Ref<MissionUIRef>>& Rows() const { return _rows; }

    void OnStart() override;
    bool WantsFrameCalls() const override { return false; }

private:
    void FillRows();
    void PlayCollectSound();
    bool _isRaceStarted = false;
    engine::Ref<engine::CanvasGroup> _group;
    std::vector<engine::Ref<MissionUIRef>> _rows;
    std::vector<engine::ScopedConnection> _clicks;
};

}  // namespace game
