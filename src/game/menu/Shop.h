#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"
#include "game/economy/Economics.h"
#include "game/menu/AdManager.h"
#include "platform/DateTime.h"

namespace engine {
class AudioClip;
class AudioSource;
class Text;
}  // namespace engine

namespace game {

class Menu;

/// The shop window: free currency rewards, each claimed by watching a rewarded video once a day.
class Shop : public engine::SceneScript {
public:
    /// One claimable reward; its Name is also the save key of its next claim time.
    struct RewardedCurrency {
        std::string Name;
        Economics::Currency Currency = Economics::Currency::Dollars;
        int Amount = 0;
        engine::Ref<engine::Text> RewardText;  ///< shown while it can be claimed
        engine::Ref<engine::Text> TimerText;   ///< the time left while it cannot
        platform::DateTime NextTimeWatching;
        engine::Ref<AdManager::RewardedVideo> RewardedVideo;
    };

    std::vector<RewardedCurrency> rewardeds;
    std::vector<std::shared_ptr<engine::AudioClip>> collectClips;
    engine::Ref<engine::AudioSource> collectSource;
    /// Says so for a moment when no video could be shown (scene data; optional).
    engine::Ref<engine::Text> MessageText;

    /// A claim button: shows the reward's video and pays when it was watched to the end.
    void ClaimRewardedCurrency(std::string name);
    /// Back to the main window.
    void CloseWindow();

    const RewardedCurrency* Find(const std::string& name) const;
    /// The claim time as stored: the date-time text, UTC.
    static std::string FormatClaimTime(const platform::DateTime& utc);
    /// A stored claim time; empty or unreadable text counts as now, and a time more than a day
    /// ahead (the clock was turned back) waits only one day from now.
    static platform::DateTime ParseClaimTime(const std::string& text, const platform::DateTime& nowUtc);

    void OnStart() override;
    void OnFrame() override;

private:
    void Pay(RewardedCurrency& reward);
    void Say(const std::string& term);
    static void Show(engine::Text* label, bool show);
    float _messageUntil = -1;
};

}  // namespace game
