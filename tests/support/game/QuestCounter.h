#pragma once
#include <climits>
#include <memory>

#include "engine/scene/SceneNode.h"
#include "game/economy/QuestSystem.h"
#include "platform/PrefsStore.h"

namespace testsupport {

/// A quest system whose day pack has one endless quest per action, so a test reads back what the
/// game reported. Brings an in-memory save store when none is set. Create it after the engine.
class QuestCounter {
public:
    using Action = game::MissionInfo::ActionType;

    QuestCounter() {
        if (!platform::PrefsStore::Instance()) {
            _store = std::make_unique<platform::PrefsStore>();
            platform::PrefsStore::SetInstance(_store.get());
        }
        auto* node = engine::SceneNode::Create("Quest Counter");
        node->SetActive(false);
        auto* q = node->AddComponent<game::QuestSystem>();
        game::QuestPack pack;
        for (int a = 0; a < game::MissionInfo::ActionCount; ++a) {
            game::Quest quest;
            quest.NameKey = std::string("count_") + game::MissionInfo::ActionName(static_cast<Action>(a));
            quest.Mission.Action = static_cast<Action>(a);
            quest.Mission.TargetProgress = INT_MAX;
            pack.Quests.push_back(quest);
        }
        q->_packs = {pack};
        node->SetActive(true);
    }
    ~QuestCounter() {
        if (_store) platform::PrefsStore::SetInstance(nullptr);
    }
    /// Everything reported for the action so far.
    int Count(Action action) const {
        game::QuestSystem* q = game::QuestSystem::Instance();
        game::QuestPack* pack = q ? q->CurrentPack() : nullptr;
        return pack ? pack->Quests[static_cast<size_t>(action)].Mission.CurrentProgress : -1;
    }

private:
    std::unique_ptr<platform::PrefsStore> _store;
};

}  // namespace testsupport
