#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/scene/SceneScript.h"
#include "platform/DateTime.h"

namespace engine {
class AudioClip;
class AudioSource;
class Button;
class Image;
class SceneNode;
class Text;
}  // namespace engine

namespace game {

/// The seven-day reward calendar: one Dollar reward per day, claimable from 24 h after the last
/// claim for another 24 h; a missed window starts again at day 1.
class DailyRewards : public engine::SceneScript {
public:
    static constexpr const char* SaveKey = "DailyReward_Save";
    static constexpr int CalendarDays = 7;

    struct DayInfo {
        int DayCount = 1;  ///< 1..7
        engine::Ref<engine::Text> ButtonText;
        engine::Ref<engine::Button> Button;
        engine::Ref<engine::Image> IconImage;
        int Reward = 0;  ///< Dollars
    };

    /// The stored state.
    struct SaveInfo {
        int LastDayClaimed = 0;  ///< 0: nothing claimed in the current run of days
        int NextDayClaim = 0;
        std::string NextClaimDate;  ///< local date-time text when the next claim becomes possible
        platform::DateTime ParsedNextClaim, NextClaimRevokeAndRestart;

        std::string ToJson() const;
        /// Nothing for empty or unreadable text.
        static std::optional<SaveInfo> FromJson(const std::string& text);
    };

    /// What the calendar offers now, read from the store (for reports and notices).
    struct Status {
        int Day = 1;             ///< the day that is claimed next
        bool Claimable = false;  ///< it can be claimed right now
    };
    static Status StatusNow();

    std::vector<DayInfo> _dayInfo;
    /// Day icon tints for claimable, claimed and waiting days.
    engine::Color _claimColor{0.96f, 0.66f, 0.23f, 1};
    engine::Color _receivedColor{0.25f, 0.64f, 0.30f, 1};
    engine::Color _waitColor{0.35f, 0.38f, 0.45f, 1};
    std::shared_ptr<engine::AudioClip> _claimSound;
    engine::Ref<engine::SceneNode> _noticeImageObject;

    /// The entry for a day number (null when the list has none).
    virtual DayInfo* GetDayInfo(int dayCount);
    /// Shows each day's state and puts the claim on today's button; also runs every second.
    virtual void RefreshWindow();
    const SaveInfo& CurrentSave() const { return _saveInfo; }

    void OnStart() override { Start(); }
    void OnDisabled() override;

private:
    void Start();
    void Claim(int dayCount);
    void SetDay(DayInfo& d, const std::string& label, const engine::Color& tint, bool claimAction);
    void ShowNotice(bool show);
    engine::TimedRoutine RepeatRefresh();

    SaveInfo _saveInfo;
    engine::Ref<engine::AudioSource> _source;
    std::vector<engine::ScopedConnection> _actions;
    engine::RoutineHandle _repeat;
};

}  // namespace game
