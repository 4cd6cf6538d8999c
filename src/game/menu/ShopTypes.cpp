/*
 * Binds names used in scene data to C++ members, so that data can fill the fields and call the
 * operations of these components. Every type gets one registration inside a single function, and
 * the records and the enum are registered ahead of the components that hold them. State that the
 * code works out at run time, such as a reward's next claim time, is left out on purpose of the
 * data format: a member without a Field line here cannot be set by name through these
 * registrations.
 */
#include "game/menu/ShopTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/menu/AdBreak.h"
#include "game/menu/AdManager.h"
#include "game/menu/Consent.h"
#include "game/menu/ControlBindings.h"
#include "game/menu/Settings.h"
#include "engine/ui/Slider.h"
#include "engine/ui/RectTransform.h"
#include "game/menu/Shop.h"

namespace game {

void RegisterShopTypes() {
    using engine::TypeBuilder;
    // Field binds a data member through its pointer and Operation binds a member function. The
    // compiler checks the pointers, so removing a member breaks the build here, but it does not
    // check the strings: renaming one also means changing the data that uses it.
    WP_REGISTER_COMPONENT(AdBreak, "AdBreak", [](TypeBuilder<AdBreak>& t) {
        t.Field("Group", &AdBreak::Group);
        t.Field("TitleText", &AdBreak::TitleText);
        t.Field("TipText", &AdBreak::TipText);
        t.Field("CountdownText", &AdBreak::CountdownText);
        t.Field("CloseButton", &AdBreak::CloseButton);
        t.Field("SkipButton", &AdBreak::SkipButton);
        t.Field("BannerGroup", &AdBreak::BannerGroup);
        t.Field("BannerText", &AdBreak::BannerText);
        t.Field("Tips", &AdBreak::Tips);
        t.Operation("Close", &AdBreak::Close);
    });
    WP_REGISTER_COMPONENT(AdManager, "AdManager", [](TypeBuilder<AdManager>& t) {
        t.Field("appKey", &AdManager::appKey);
        t.Field("iosKey", &AdManager::iosKey);
        t.Field("Presenter", &AdManager::Presenter);
        t.Operation("EnableAds", &AdManager::EnableAds);
    });
    // NextTimeWatching and RewardedVideo are not registered because Shop sets them itself while
    // running. Name has to be filled in and distinct within the shop, since it serves as the prefs
    // key and the callbacks act on every entry that carries it.
    WP_REGISTER_RECORD(Shop::RewardedCurrency, "RewardedCurrency", [](TypeBuilder<Shop::RewardedCurrency>& t) {
        t.Field("Name", &Shop::RewardedCurrency::Name);
        // Shop::Pay tests for RP only and pays any other value as dollars, so a new currency needs
        // a branch there too.
        t.Field("Currency", &Shop::RewardedCurrency::Currency);
        t.Field("Amount", &Shop::RewardedCurrency::Amount);
        t.Field("RewardText", &Shop::RewardedCurrency::RewardText);
        t.Field("TimerText", &Shop::RewardedCurrency::TimerText);
    });
    // Comes after RewardedCurrency, the element type of its rewardeds list.
    WP_REGISTER_COMPONENT(Shop, "Shop", [](TypeBuilder<Shop>& t) {
        t.Field("rewardeds", &Shop::rewardeds);
        t.Field("collectClips", &Shop::collectClips);
        t.Field("collectSource", &Shop::collectSource);
        t.Field("MessageText", &Shop::MessageText);
        // Takes a string, the Name of the reward to claim, so a button bound to it has to pass
        // that name along; a name that matches no reward is ignored.
        t.Operation("ClaimRewardedCurrency", &Shop::ClaimRewardedCurrency);
        t.Operation("CloseWindow", &Shop::CloseWindow);
    });
    // ValueChangedEvent and the widget connection stay out, so data supplies only the key, the two
    // UI references and the default.
    WP_REGISTER_RECORD(Settings::CustomSlider, "CustomSlider", [](TypeBuilder<Settings::CustomSlider>& t) {
        t.Field("Name", &Settings::CustomSlider::Name);
        t.Field("Slider", &Settings::CustomSlider::Slider);
        t.Field("ValueText", &Settings::CustomSlider::ValueText);
        t.Field("DefaultValue", &Settings::CustomSlider::DefaultValue);
    });
    using Switcher = Settings::CustomSwitcher;
    // Registered before CustomSwitcher, whose askSetup field has this type.
    WP_REGISTER_RECORD(Switcher::AskSetup, "AskSetup", [](TypeBuilder<Switcher::AskSetup>& t) {
        t.Field("AskBeforeSwitch", &Switcher::AskSetup::AskBeforeSwitch);
        t.Field("QuestionKey", &Switcher::AskSetup::QuestionKey);
    });
    // SelectedKey is left out because it is the current choice rather than part of the setup; the
    // order of Keys is the order of the choices.
    WP_REGISTER_RECORD(Switcher, "CustomSwitcher", [](TypeBuilder<Switcher>& t) {
        t.Field("Name", &Switcher::Name);
        t.Field("ValueText", &Switcher::ValueText);
        t.Field("LeftButton", &Switcher::LeftButton);
        t.Field("RightButton", &Switcher::RightButton);
        t.Field("Keys", &Switcher::Keys);
        t.Field("DefaultKey", &Switcher::DefaultKey);
        t.Field("askSetup", &Switcher::askSetup);
    });
    // Both lists hold the records registered above, so another slider or switcher is one more list
    // entry in the data and needs no new registration.
    WP_REGISTER_COMPONENT(Settings, "Settings", [](TypeBuilder<Settings>& t) {
        t.Field("sliders", &Settings::sliders);
        t.Field("switchers", &Settings::switchers);
        t.Field("versionText", &Settings::versionText);
    });
    WP_REGISTER_COMPONENT(TargetFrameSwitch, "TargetFrameSwitch", [](TypeBuilder<TargetFrameSwitch>& t) {
        t.Field("CurrentFpsText", &TargetFrameSwitch::CurrentFpsText);
        t.Operation("Click", &TargetFrameSwitch::Click);
    });
    // OnPolicyClosed goes through Field like the plain values; only functions to be called by name
    // go through Operation.
    WP_REGISTER_COMPONENT(PrivacyPolicyAsk, "PrivacyPolicyAsk", [](TypeBuilder<PrivacyPolicyAsk>& t) {
        t.Field("OnPolicyClosed", &PrivacyPolicyAsk::OnPolicyClosed);
        t.Field("group", &PrivacyPolicyAsk::group);
        t.Field("PolicyUrl", &PrivacyPolicyAsk::PolicyUrl);
        t.Operation("OpenPolicy", &PrivacyPolicyAsk::OpenPolicy);
        t.Operation("Accept", &PrivacyPolicyAsk::Accept);
    });
    WP_REGISTER_COMPONENT(GDPRForm, "GDPRForm", [](TypeBuilder<GDPRForm>& t) {
        t.Field("group", &GDPRForm::group);
        t.Field("StartOnFirstFrame", &GDPRForm::StartOnFirstFrame);
        t.Operation("StartFlow", &GDPRForm::StartFlow);
        t.Operation("AnswerYes", &GDPRForm::AnswerYes);
        t.Operation("AnswerNo", &GDPRForm::AnswerNo);
    });
    // There is nothing to set or call, but the type still needs its entry to be known by name,
    // hence the empty lambda.
    WP_REGISTER_COMPONENT(PlaytimeAnalytics, "PlaytimeAnalytics", [](TypeBuilder<PlaytimeAnalytics>&) {});
    // Maps each name to its enumerator explicitly, so reordering the C++ enum does not change what
    // a name means. A new platform needs its own pair here before data can name it.
    WP_REGISTER_ENUM(HidePlatformText::Platform, "Platform",
                     {{"Android", HidePlatformText::Platform::Android},
                      {"iOS", HidePlatformText::Platform::iOS},
                      {"WebGL", HidePlatformText::Platform::WebGL},
                      {"Desktop", HidePlatformText::Platform::Desktop}});
    WP_REGISTER_COMPONENT(HidePlatformText, "HidePlatformText", [](TypeBuilder<HidePlatformText>& t) {
        t.Field("platform", &HidePlatformText::platform);
    });
    WP_REGISTER_COMPONENT(OpenURL, "OpenURL", [](TypeBuilder<OpenURL>& t) { t.Operation("OpenLink", &OpenURL::OpenLink); });
    // Field names belong to their type: MessageText is registered for Shop as well, without the
    // two getting in each other's way.
    WP_REGISTER_COMPONENT(ControlBindings, "ControlBindings", [](TypeBuilder<ControlBindings>& t) {
        t.Field("RowsParent", &ControlBindings::RowsParent);
        t.Field("MessageText", &ControlBindings::MessageText);
        t.Field("RowHeight", &ControlBindings::RowHeight);
        t.Operation("ResetToDefaults", &ControlBindings::ResetToDefaults);
    });
}

}  // namespace game
