#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/economy/Quest.h"
#include "game/frame/Singleton.h"
#include "platform/DateTime.h"

namespace engine {
class CanvasGroup;
class SceneNode;
}  // namespace engine

namespace game {

/// The in-game quest overlay (rows filled by the challenge frame).
struct MissionsOverlay {
    engine::Ref<engine::CanvasGroup> Group;
    engine::Ref<engine::SceneNode> ContentNode;
    std::shared_ptr<engine::SceneNode> MissionRefTemplate;
};

/// The daily quests: one pack per day, advanced at the first start 24 h after the day began, wrapping
/// to day 1 after the last pack. Lives in the boot scene and survives every scene change.
class QuestSystem : public Singleton<QuestSystem> {
public:
    using ActionType = MissionInfo::ActionType;
    static constexpr const char* CurrentDayKey = "Quests_CurrentDay";
    static constexpr const char* ClaimTimeKey = "Quests_ClaimTime";

    MissionsOverlay _overlay;
    /// Designer packs; PacksFile, when set, adds the packs of that assets file.
    std::vector<QuestPack> _packs;
    std::string PacksFile;

    QuestSystem() { DontDestroy = true; }

    /// Counts amount for every quest of today's pack that counts action, and stores each at once.
    /// Amounts of 0 or less count nothing.
    virtual void LogEvent(ActionType action, int amount);
    /// Today's pack, or null when the stored day has none.
    QuestPack* CurrentPack() { return _currentPack ? &*_currentPack : nullptr; }
    const MissionsOverlay& Overlay() const { return _overlay; }

    int CurrentDay() const;
    /// Starts day `value` now (day 1 when no pack has that day).
    void SetCurrentDay(int value);
    /// When the current day began, as stored text (stores now first if nothing is stored).
    std::string QuestsClaimTime();
    void SetQuestsClaimTime(const std::string& text);
    platform::DateTime QuestsClaimTimeDate();

    /// Pays a completed, uncollected quest of today's pack and marks it collected; false otherwise.
    bool Collect(size_t questIndex);

    /// The packs from a file: {"packs":[{"Day":1,"Quests":[...]}]}; bad quests are skipped with an error.
    static std::vector<QuestPack> LoadPacksFile(const std::string& path);

protected:
    void SingletonReady() override;

private:
    bool HasPack(int day) const;
    std::optional<QuestPack> _currentPack;
};

}  // namespace game
