/*
 * Draws ads as a full-screen card and a banner strip when the ad service asks for them. Showing
 * the card fills its texts and switches UI input on; while it is up, each frame reads the
 * service's state to update the buttons and the countdown; hiding it puts the input state back.
 * The buttons do not hide the card themselves but ask the service to close the ad.
 */
#include "game/menu/AdBreak.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/menu/AdManager.h"
#include "game/menu/ControlBindings.h"
#include "platform/Localizer.h"

namespace game {

namespace {
std::string Tr(const std::string& term) {
    auto* l = platform::Localizer::Instance();
    // Without a localizer the term itself becomes the text.
    return l ? l->Localize(term) : term;
}
void Show(engine::CanvasGroup* group, bool show) {
    if (!group) return;
    group->Alpha = show ? 1.0f : 0.0f;
    // Alpha alone would leave an invisible card that still catches clicks, so input is switched
    // along with it.
    group->BlocksRaycasts = show;
    group->Interactable = show;
}
}  // namespace

std::string AdBreak::NextTip() {
    if (Tips.empty()) return "";
    // Card and banner share the counter, so they take turns through one list: three tips give
    // indexes 0, 1, 2, 0. Translation comes first, because FillKeys works on the translated text.
    return ControlBindings::FillKeys(Tr(Tips[_tip++ % Tips.size()]));
}

void AdBreak::ShowFullScreen(platform::AdFormat format, float) {
    // A respawn's loading screen switches the UI's input off underneath; the ad's buttons must
    // still take the player's click.
    if (auto* ui = engine::UiSystem::Instance(); ui && !_showing) {
        // Saved only when no ad is up; a second show would otherwise record the forced true and
        // lose the original state.
        _uiWasEnabled = ui->Enabled();
        ui->SetEnabled(true);
    }
    _showing = true;
    _format = format;
    if (TitleText)
        TitleText->Content = Tr(format == platform::AdFormat::Rewarded ? "ad_title_rewarded" : "ad_title_break");
    if (TipText) TipText->Content = NextTip();
    Show(Group.Get(), true);
    // Sets buttons and countdown at once instead of leaving the last ad's state until the next
    // frame. It needs _showing to be true already.
    OnFrame();
}

void AdBreak::HideFullScreen(platform::AdFormat) {
    if (auto* ui = engine::UiSystem::Instance(); ui && _showing) ui->SetEnabled(_uiWasEnabled);
    _showing = false;
    Show(Group.Get(), false);
}

void AdBreak::SetBannerVisible(bool visible) {
    if (visible && BannerText) BannerText->Content = NextTip();
    Show(BannerGroup.Get(), visible);
    // The banner is a strip to look at, not to press.
    if (BannerGroup) BannerGroup->BlocksRaycasts = false;
}

void AdBreak::Close() {
    if (AdManager* m = AdManager::Instance()) m->Service().Close();
}

void AdBreak::OnFrame() {
    if (!_showing) return;
    AdManager* m = AdManager::Instance();
    if (!m) return;
    const platform::AdService& s = m->Service();
    bool canClose = s.CanClose();
    if (CloseButton) CloseButton->Node()->SetActive(canClose);
    if (SkipButton) SkipButton->Node()->SetActive(!canClose && _format == platform::AdFormat::Rewarded);
    if (CountdownText) {
        // Rounded up, so 2.1 seconds left reads as 3 and 0 is not shown while time remains.
        int left = static_cast<int>(std::ceil(s.RemainingSeconds()));
        if (canClose)
            CountdownText->Content = Tr(_format == platform::AdFormat::Rewarded ? "ad_reward_earned" : "ad_can_close");
        else
            CountdownText->Content = engine::Format(
                Tr(_format == platform::AdFormat::Rewarded ? "ad_reward_in" : "ad_close_in"), left);
    }
}

}  // namespace game
