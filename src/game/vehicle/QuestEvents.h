#pragma once
#include <string>

namespace game {

/// Where the game reports actions for the daily quests ("LoseWheel", "DrownCar", ...).
class QuestEvents {
public:
    /// Logs "Quest action <action> x<amount>" and hands the action to the daily quests.
    static void Log(const std::string& action, int amount);
};

}  // namespace game
