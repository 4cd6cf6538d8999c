#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/economy/Economics.h"

namespace game {

/// What a quest counts and how far it has come.
struct MissionInfo {
    /// The actions the game reports (numbers are stored, keep them).
    enum class ActionType {
        FlyTotal = 0,
        ThrowDriverToSoccerGoal = 1,
        CollectRP = 2,
        DrownCar = 3,
        HitBarrelsWithDriver = 4,
        LoseWheel = 5,
        HighJumpScore = 6,
        ThrowDriverBasket = 7,
        ShredderCar = 8,
        HitGoalkeeper = 9,
    };
    static constexpr int ActionCount = 10;
    static const char* ActionName(ActionType action);
    static std::optional<ActionType> ActionFromName(std::string_view name);

    ActionType Action = ActionType::CollectRP;
    int CurrentProgress = 0;
    int TargetProgress = 1;
};

/// Dollars pays Dollars; any other currency pays RP.
struct RewardInfo {
    Economics::Currency Currency = Economics::Currency::Dollars;
    int Reward = 0;
};

/// One daily quest. NameKey is its title term and its identity in the store.
struct Quest {
    std::string NameKey;
    bool IsCollected = false;
    RewardInfo Reward;
    MissionInfo Mission;

    bool IsCompleted() const { return Mission.CurrentProgress >= Mission.TargetProgress; }
    bool CanCollect() const { return IsCompleted() && !IsCollected; }
    std::string StoreKey() const { return "Quest_" + NameKey; }
    /// Stores the record under "Quest_" + NameKey.
    void Save() const;
    /// The stored record when there is one (it replaces the designer's quest whole), else this quest.
    Quest Load() const;

    nlohmann::ordered_json ToJson() const;
    /// A stored or designer record; nullopt with the reason in `error` when a member is missing or wrong.
    static std::optional<Quest> FromJson(const nlohmann::json& j, std::string* error = nullptr);
};

/// The quests of one day, in display order.
struct QuestPack {
    int Day = 1;
    std::vector<Quest> Quests;
};

}  // namespace game
