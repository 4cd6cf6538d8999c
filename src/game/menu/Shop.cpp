/*
 * Each reward moves through a cycle: claimable, video running, paid, then a day of waiting.
 * NextTimeWatching alone decides between claimable and waiting: OnStart loads it from the prefs,
 * OnFrame turns it into labels and a countdown, and Pay moves it forward and stores it. The video
 * component answers through listeners, which look the reward up by name and end in Pay or in a
 * short message.
 */
#include "game/menu/Shop.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Text.h"
#include "game/menu/Menu.h"
#include "game/menu/Analytics.h"
#include "platform/Localizer.h"
#include "platform/PrefsStore.h"

namespace game {

namespace {
// Seconds, 86400 in all; it is both the wait after a payment and the cap on a loaded claim time,
// so the two stay equal.
constexpr int64_t Day = 24 * 3600;
}

std::string Shop::FormatClaimTime(const platform::DateTime& utc) { return utc.ToString(); }

platform::DateTime Shop::ParseClaimTime(const std::string& text, const platform::DateTime& nowUtc) {
    auto parsed = platform::DateTime::Parse(text);
    if (!parsed) return nowUtc;
    platform::DateTime latest = nowUtc.AddSeconds(Day);
    // A past time passes through unchanged and still reads as claimable. With now at noon on the
    // 1st, a stored noon on the 5th becomes noon on the 2nd, while 18:00 on the 1st is kept.
    return *parsed > latest ? latest : *parsed;
}

void Shop::OnStart() {
    auto* store = platform::PrefsStore::Instance();
    platform::DateTime now = platform::DateTime::UtcNow();
    for (auto& r : rewardeds) {
        // The current time is the fallback, so a reward without a stored entry starts out
        // claimable.
        std::string text = store ? store->GetString(r.Name, FormatClaimTime(now)) : "";
        r.NextTimeWatching = ParseClaimTime(text, now);
        // Each label is switched once below, when the first frame finds out which one it needs.
        Show(r.RewardText.Get(), r.NextTimeWatching <= now);
        // The two conditions are exact opposites, so one label shows at a time; a time equal to
        // now counts as claimable.
        Show(r.TimerText.Get(), r.NextTimeWatching > now);
    }
}

// Accepts a null label, and touches the node only on a change because OnFrame calls this every
// frame.
void Shop::Show(engine::Text* label, bool show) {
    if (label && label->Node()->ActiveSelf() != show) label->Node()->SetActive(show);
}

void Shop::OnFrame() {
    platform::DateTime now = platform::DateTime::UtcNow();
    for (auto& r : rewardeds) {
        bool waiting = r.NextTimeWatching > now;
        Show(r.RewardText.Get(), !waiting);
        Show(r.TimerText.Get(), waiting);
        if (waiting && r.TimerText) r.TimerText->Content = platform::FormatSpan(r.NextTimeWatching.SecondsSince(now));
    }
    // A negative _messageUntil means no message is pending, so the text is cleared once and then
    // left alone.
    if (MessageText && _messageUntil >= 0 && engine::Time::RealtimeSinceStartup() > _messageUntil) {
        MessageText->Content = "";
        _messageUntil = -1;
    }
}

const Shop::RewardedCurrency* Shop::Find(const std::string& name) const {
    for (const auto& r : rewardeds)
        if (r.Name == name) return &r;
    return nullptr;
}

void Shop::ClaimRewardedCurrency(std::string name) {
    RewardedCurrency* reward = nullptr;
    for (auto& r : rewardeds)
        if (r.Name == name) reward = &r;
    if (!reward) return;
    // A running video also blocks the claim, so a second click cannot start another one for the
    // same reward.
    if (reward->NextTimeWatching > platform::DateTime::UtcNow() || reward->RewardedVideo) return;

    auto* video = Node()->AddComponent<AdManager::RewardedVideo>();
    reward->RewardedVideo.Reset(video);
    engine::Ref<Shop> self(this);
    // The reward is found again by name: the list may have been edited while the video ran.
    video->OnSuccess.AddListener([self, name] {
        if (!self) return;
        for (auto& r : self->rewardeds)
            if (r.Name == name) self->Pay(r);
    });
    // Shared by failure and closing. After Pay has cleared the reference, a later close finds
    // nothing left to destroy.
    auto drop = [self, name](bool failed) {
        if (!self) return;
        for (auto& r : self->rewardeds)
            if (r.Name == name && r.RewardedVideo) {
                engine::SceneNode::Destroy(r.RewardedVideo.Get());
                r.RewardedVideo.Reset(nullptr);
            }
        if (failed) self->Say("shop_no_video");
    };
    video->OnFail.AddListener([drop] { drop(true); });
    video->OnClosed.AddListener([drop] { drop(false); });
    // Init comes after the listeners are attached, so a result reported during Init would still
    // reach them.
    video->Init();
}

void Shop::Pay(RewardedCurrency& reward) {
    if (Economics* e = Economics::Instance()) {
        if (reward.Currency == Economics::Currency::RP) e->SmoothAddRP(reward.Amount);
        else e->SmoothAddDollars(reward.Amount);
    } else {
        engine::Log::Error("Shop: no Economics; \"" + reward.Name + "\" is not paid");
    }
    LogAnalytics("ads_player_watch_rewarded_freecoins");
    // The day runs from the payment, not from the click: paid at 12:30, claimable again at 12:30
    // the next day.
    reward.NextTimeWatching = platform::DateTime::UtcNow().AddSeconds(Day);
    if (auto* store = platform::PrefsStore::Instance()) store->SetString(reward.Name, FormatClaimTime(reward.NextTimeWatching));
    if (reward.RewardedVideo) engine::SceneNode::Destroy(reward.RewardedVideo.Get());
    reward.RewardedVideo.Reset(nullptr);
    if (collectSource && !collectClips.empty()) {
        // Pick yields a pointer to a list element, so both the pointer and the clip it holds are
        // checked.
        auto* clip = engine::Random::Global().Pick(collectClips);
        if (clip && *clip) collectSource->PlayOneShot(*clip);
    }
}

void Shop::Say(const std::string& term) {
    if (!MessageText) return;
    auto* l = platform::Localizer::Instance();
    MessageText->Content = l ? l->Localize(term) : term;
    // A new message restarts the three seconds: one at 10 s and another at 12 s leave the second
    // text up until 15 s.
    _messageUntil = static_cast<float>(engine::Time::RealtimeSinceStartup()) + 3.0f;
}

void Shop::CloseWindow() {
    if (Menu* menu = Menu::Instance()) menu->OpenWindow("Main");
}

}  // namespace game
