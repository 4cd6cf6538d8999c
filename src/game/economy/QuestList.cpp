/*
 * Keeps a column of quest rows in step with the current pack. UpdateQuests runs on enabling and
 * then at a fixed interval of real time; it spawns rows until there are enough, reuses them
 * afterwards and hides the surplus. Progress reaches the screen by this polling, as each pass
 * binds the rows again.
 */
#include "game/economy/QuestList.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Instantiate.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Text.h"
#include "game/economy/MissionUIRef.h"
#include "game/economy/QuestSystem.h"

namespace game {

void QuestList::OnEnabled() { UpdateQuests(); }

void QuestList::OnFrame() {
    if (engine::Time::RealtimeSinceStartup() < _nextRefresh) return;
    UpdateQuests();
}

void QuestList::UpdateQuests() {
    // Set before the early returns, so a missing template is logged once per interval and not on
    // every frame.
    _nextRefresh = engine::Time::RealtimeSinceStartup() + RefreshSeconds;
    QuestSystem* qs = QuestSystem::Instance();
    QuestPack* pack = qs ? qs->CurrentPack() : nullptr;
    if (_dayText && qs) _dayText->Content = engine::Format(MissionUIRef::Localize("dailyreward_day"), qs->CurrentDay());
    if (!pack || !_content) return;
    if (!_rowTemplate) {
        engine::Log::Error("QuestList: no row template");
        return;
    }
    // The loops below dereference each row, so empty refs must go first; replacements are then
    // spawned.
    std::erase_if(_rows, [](const engine::Ref<MissionUIRef>& r) { return !r; });
    while (_rows.size() < pack->Quests.size()) {
        engine::SceneNode* row = engine::Instantiate(*_rowTemplate, _content.Get());
        auto* ref = row ? row->GetComponent<MissionUIRef>() : nullptr;
        if (!ref) {
            engine::Log::Error("QuestList: the row template has no MissionUIRef");
            if (row) engine::SceneNode::Destroy(row);
            return;
        }
        row->Name = "Quest Row " + std::to_string(_rows.size());
        _rows.emplace_back(ref);
    }
    // With three rows and a pack of two quests, the third row is hidden and kept for a later,
    // longer pack.
    for (size_t i = 0; i < _rows.size(); ++i) {
        bool used = i < pack->Quests.size();
        if (_rows[i]->Node()->ActiveSelf() != used) _rows[i]->Node()->SetActive(used);
        if (used) _rows[i]->Bind(i);
    }
}

}  // namespace game
