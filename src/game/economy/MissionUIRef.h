#pragma once
#include <string>

#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class Button;
class Image;
class SceneNode;
class Text;
}  // namespace engine

namespace game {

struct Quest;

/// The widgets a quest row shows while its reward waits to be collected.
struct CompletedRef {
    engine::Ref<engine::SceneNode> CompletedPanel;
    engine::Ref<engine::Text> Name, Progress, DollarsCountText, RPCountText;
};

/// One quest row: shows a quest of today's pack and collects its reward when clicked.
class MissionUIRef : public engine::SceneScript {
public:
    engine::Ref<engine::SceneNode> UnCompletedPanel;
    engine::Ref<engine::Text> Name, RewardCount, Progress;
    engine::Ref<engine::Image> Bar;
    CompletedRef Completed;
    /// Optional: shows which currency the reward is paid in.
    engine::Ref<engine::Text> RewardCurrency;
    /// The row's button; its click collects a waiting reward.
    engine::Ref<engine::Button> CollectButton;

    /// Shows the quest at this index of today's pack and refreshes.
    void Bind(size_t questIndex);
    size_t QuestIndex() const { return _questIndex; }
    /// Shows the quest's current state (open, waiting to be collected, collected).
    void Refresh();
    /// Collects the reward if it waits; the row then shows the quest as collected.
    void Collect();

    /// Term text in the current language (the term itself without a localizer).
    static std::string Localize(const std::string& term);

private:
    const Quest* BoundQuest() const;
    size_t _questIndex = 0;
    bool _bound = false;
    bool _listening = false;
    engine::ScopedConnection _click;
};

}  // namespace game
