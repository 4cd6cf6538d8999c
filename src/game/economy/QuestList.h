#pragma once
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class SceneNode;
class Text;
}  // namespace engine

namespace game {

class MissionUIRef;

/// A list of today's quests: one row per quest of the current pack, spawned from a row template
/// under a content node and refreshed while shown.
class QuestList : public engine::SceneScript {
public:
    engine::Ref<engine::SceneNode> _content;
    std::shared_ptr<engine::SceneNode> _rowTemplate;
    /// Optional heading, shows "dailyreward_day" style "Day {0}" of the quest day.
    engine::Ref<engine::Text> _dayText;
    float RefreshSeconds = 0.5f;  ///< s of real time between refreshes while shown

    /// Builds missing rows and refreshes all of them.
    void UpdateQuests();
    size_t RowCount() const { return _rows.size(); }

    void OnEnabled() override;
    void OnFrame() override;

private:
    std::vector<engine::Ref<MissionUIRef>> _rows;
    double _nextRefresh = 0;
};

}  // namespace game
