#pragma once
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"
#include "platform/AdService.h"

namespace engine {
class Button;
class CanvasGroup;
class Text;
}  // namespace engine

namespace game {

/// Draws the local ad service's ads: a full-screen break card with a tip, a countdown and a close
/// button that appears when the countdown is over, and a slim banner strip with a tip.
class AdBreak : public engine::SceneScript, public platform::AdPresenter {
public:
    engine::Ref<engine::CanvasGroup> Group;        ///< the full-screen card
    engine::Ref<engine::Text> TitleText;
    engine::Ref<engine::Text> TipText;
    engine::Ref<engine::Text> CountdownText;
    engine::Ref<engine::Button> CloseButton;
    /// Leaves a rewarded video before its end, without the reward.
    engine::Ref<engine::Button> SkipButton;
    engine::Ref<engine::CanvasGroup> BannerGroup;  ///< the banner strip
    engine::Ref<engine::Text> BannerText;
    /// Terms of the tips shown on the card and the banner, in turn.
    std::vector<std::string> Tips;

    void ShowFullScreen(platform::AdFormat format, float durationSeconds) override;
    void HideFullScreen(platform::AdFormat format) override;
    void SetBannerVisible(bool visible) override;
    /// The close and skip buttons: end the ad (bound in scene data).
    void Close();

    bool IsShowing() const { return _showing; }
    void OnFrame() override;

private:
    std::string NextTip();
    size_t _tip = 0;
    bool _showing = false;
    bool _uiWasEnabled = true;
    platform::AdFormat _format = platform::AdFormat::Interstitial;
};

}  // namespace game
