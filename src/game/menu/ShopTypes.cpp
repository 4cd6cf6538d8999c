#include "game/menu/ShopTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/menu/AdBreak.h"
#include "game/menu/AdManager.h"
#include "game/menu/Shop.h"

namespace game {

void RegisterShopTypes() {
    using engine::TypeBuilder;
    WP_REGISTER_COMPONENT(AdBreak, "AdBreak", [](TypeBuilder<AdBreak>& t) {
        t.Field("Group", &AdBreak::Group);
        t.Field("TitleText", &AdBreak::TitleText);
        t.Field("TipText", &AdBreak::TipText);
        t.Field("CountdownText", &AdBreak::CountdownText);
        t.Field("CloseButton", &AdBreak::CloseButton);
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
    WP_REGISTER_RECORD(Shop::RewardedCurrency, "RewardedCurrency", [](TypeBuilder<Shop::RewardedCurrency>& t) {
        t.Field("Name", &Shop::RewardedCurrency::Name);
        t.Field("Currency", &Shop::RewardedCurrency::Currency);
        t.Field("Amount", &Shop::RewardedCurrency::Amount);
        t.Field("RewardText", &Shop::RewardedCurrency::RewardText);
        t.Field("TimerText", &Shop::RewardedCurrency::TimerText);
    });
    WP_REGISTER_COMPONENT(Shop, "Shop", [](TypeBuilder<Shop>& t) {
        t.Field("rewardeds", &Shop::rewardeds);
        t.Field("collectClips", &Shop::collectClips);
        t.Field("collectSource", &Shop::collectSource);
        t.Field("MessageText", &Shop::MessageText);
        t.Operation("ClaimRewardedCurrency", &Shop::ClaimRewardedCurrency);
        t.Operation("CloseWindow", &Shop::CloseWindow);
    });
}

}  // namespace game
