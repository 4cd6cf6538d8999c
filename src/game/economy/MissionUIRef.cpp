/*
 * Draws one quest of the current pack into a row of widgets and has its reward paid on a click.
 * Bind stores an index, not a quest, and a refresh looks the quest up again through QuestSystem,
 * so the row holds no copy of the progress. A click goes through Collect to QuestSystem and ends
 * in Refresh, which redraws from the changed quest.
 */
#include "game/economy/MissionUIRef.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/QuestSystem.h"
#include "platform/Localizer.h"

namespace game {

namespace {
void SetText(engine::Text* label, const std::string& text) {
    if (label) label->Content = text;
}
void SetShown(engine::SceneNode* node, bool shown) {
    if (node && node->ActiveSelf() != shown) node->SetActive(shown);
}
}  // namespace

std::string MissionUIRef::Localize(const std::string& term) {
    auto* l = platform::Localizer::Instance();
    return l ? l->Localize(term) : term;
}

// Null before the first Bind, without a current pack, or when the index is past the pack's end.
// The pointer leads into the live pack, so it is fetched per call and not kept.
const Quest* MissionUIRef::BoundQuest() const {
    QuestSystem* qs = QuestSystem::Instance();
    QuestPack* pack = qs ? qs->CurrentPack() : nullptr;
    if (!_bound || !pack || _questIndex >= pack->Quests.size()) return nullptr;
    return &pack->Quests[_questIndex];
}

void MissionUIRef::Bind(size_t questIndex) {
    _questIndex = questIndex;
    _bound = true;
    // QuestList binds its rows again on each update. Without this flag the listeners would pile up
    // and one click would call Collect several times.
    if (CollectButton && !_listening) {
        _click = CollectButton->OnClick.AddListener([this] { Collect(); });
        _listening = true;
    }
    Refresh();
}

void MissionUIRef::Refresh() {
    const Quest* q = BoundQuest();
    if (!q) return;
    const int t = q->Mission.TargetProgress;
    // Raising the upper bound to at least 0 keeps the range valid for std::clamp. Progress 7 of 5
    // shows as 5/5.
    const int c = std::clamp(q->Mission.CurrentProgress, 0, std::max(t, 0));
    const std::string name = Localize(q->NameKey);
    const std::string reward = engine::Format("{0}", q->Reward.Reward);
    const bool dollars = q->Reward.Currency == Economics::Currency::Dollars;
    SetText(RewardCurrency.Get(), dollars ? "$" : "RP");
    if (q->CanCollect()) {
        SetShown(UnCompletedPanel.Get(), false);
        SetShown(Completed.CompletedPanel.Get(), true);
        SetText(Completed.Name.Get(), name);
        SetText(Completed.Progress.Get(), engine::Format("{0}/{1}", c, t));
        SetText(Completed.DollarsCountText.Get(), dollars ? reward : "0");
        SetText(Completed.RPCountText.Get(), dollars ? "0" : reward);
        return;
    }
    SetShown(Completed.CompletedPanel.Get(), false);
    SetShown(UnCompletedPanel.Get(), true);
    SetText(Name.Get(), name);
    SetText(RewardCount.Get(), reward);
    if (q->IsCollected) {
        SetText(Progress.Get(), engine::ToUpper(Localize("completed")));
        if (Bar) Bar->SetFillAmount(1);
    } else {
        SetText(Progress.Get(), engine::Format("{0}/{1}", c, t));
        if (Bar) Bar->SetFillAmount(t > 0 ? static_cast<float>(q->Mission.CurrentProgress) / static_cast<float>(t) : 0.0f);
    }
}

void MissionUIRef::Collect() {
    QuestSystem* qs = QuestSystem::Instance();
    if (!qs || !_bound) return;
    qs->Collect(_questIndex);
    Refresh();
}

}  // namespace game
