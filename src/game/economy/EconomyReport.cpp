/*
 * Gathers the economy's current state from the stored balances, the saved loot, the quest system
 * and the reward calendar into one JSON object.
 */
#include "game/economy/EconomyReport.h"

#include <nlohmann/json.hpp>

#include "game/economy/DailyRewards.h"
#include "game/economy/Economics.h"
#include "game/economy/MoneyLootSaver.h"
#include "game/economy/QuestSystem.h"

namespace game {

void AddEconomyReport(nlohmann::json& report) {
    nlohmann::json e;
    e["dollars"] = Economics::DollarsStatic();
    e["rp"] = Economics::RPStatic();
    e["loot"] = MoneyLootSaver::LoadLoots().value_or(std::vector<MoneyLoot>{}).size();
    nlohmann::json quests = nlohmann::json::array();
    QuestSystem* qs = QuestSystem::Instance();
    // A null quest system gives a null pack, so qs is valid inside the block. Without a pack
    // "questDay" is absent and "quests" is an empty array.
    if (QuestPack* pack = qs ? qs->CurrentPack() : nullptr) {
        e["questDay"] = qs->CurrentDay();
        for (const Quest& q : pack->Quests)
            quests.push_back({{"name", q.NameKey},
                              {"action", MissionInfo::ActionName(q.Mission.Action)},
                              {"progress", q.Mission.CurrentProgress},
                              {"target", q.Mission.TargetProgress},
                              {"collected", q.IsCollected}});
    }
    e["quests"] = std::move(quests);
    // StatusNow can write a mended claim date to the store, so building the report is not purely a
    // read.
    DailyRewards::Status daily = DailyRewards::StatusNow();
    e["dailyRewards"] = {{"day", daily.Day}, {"claimable", daily.Claimable}};
    report["economy"] = std::move(e);
}

}  // namespace game
