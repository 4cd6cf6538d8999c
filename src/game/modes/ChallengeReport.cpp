/*
 * Copies one challenge manager's counters into a JSON report and leaves the report untouched when
 * there is no manager.
 */
#include "game/modes/ChallengeReport.h"

#include "game/modes/GamemodeManager.h"

namespace game {

void AddChallengeReport(nlohmann::json& report) {
    GamemodeManager* current = GamemodeManager::Instance();
    if (!current) return;
    GamemodeManager* zone = GamemodeManager::Active();
    GamemodeManager* shown = zone ? zone : current;
    nlohmann::json c;
    // JSON null marks that no manager is active; the numbers then come from the current one.
    c["zone"] = zone ? nlohmann::json(zone->ChallengeName()) : nlohmann::json(nullptr);
    c["attempts"] = shown->Attempts();
    c["result"] = shown->CurrentResult();
    c["record"] = shown->BestRecord();
    c["restarts"] = shown->Restarts();
    report["challenge"] = std::move(c);
}

}  // namespace game
