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
class PreviewCamera;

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
    /// The intro flight started by Continue(); its node stays off until then. Unset: the scene's
    /// first preview camera, if any.
    engine::Ref<PreviewCamera> IntroCamera;

    bool IsRaceStarted() const { return _isRaceStarted; }
    /// Bound to the briefing's button.
    void Continue();
    const std::vector<engine::Ref<MissionUIRef>>& Rows() const { return _rows; }

    void OnStart() override;
    void OnFrame() override;

private:
    void FillRows();
    void HideTouchControls();
    void PlayCollectSound();
    bool _isRaceStarted = false;
    engine::Ref<engine::CanvasGroup> _group;
    engine::Ref<engine::SceneNode> _hiddenControls;
    std::vector<engine::Ref<MissionUIRef>> _rows;
    std::vector<engine::ScopedConnection> _clicks;
};

}  // namespace game
