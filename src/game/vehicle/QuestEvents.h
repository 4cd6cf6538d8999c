#pragma once
#include <functional>
#include <string>

namespace game {

/// Where the vehicle code reports game actions for the daily quests. The quest system installs
/// Sink when it comes up; until then (menus, tests, scenes without quests) reports go nowhere.
class QuestEvents {
public:
    /// (action, amount); empty until the quest system sets it.
    static std::function<void(const std::string&, int)> Sink;
    /// Reports one action ("LoseWheel", ...) with its amount.
    static void Log(const std::string& action, int amount);
};

}  // namespace game
