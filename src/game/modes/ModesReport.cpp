/*
 * Collects the scene's scores, pickups, records and intro state into a JSON report. Each section
 * is written only when its scripts are found, so a reader has to treat a missing key as "not in
 * this scene". Without an engine the report is left untouched.
 */
#include "game/modes/ModesReport.h"

#include <cstdlib>

#include "engine/data/SceneManager.h"
#include "engine/scene/Engine.h"
#include "game/cameras/PreviewCamera.h"
#include "game/economy/MoneyLootSaver.h"
#include "game/modes/CarDrift.h"
#include "game/modes/DamageEarn.h"
#include "game/modes/FlyEarn.h"
#include "game/modes/MoneyCollectSource.h"
#include "game/modes/RingRecordManager.h"
#include "game/modes/TrampolineRecordManager.h"

namespace game {

void AddModesReport(nlohmann::json& report) {
    engine::Engine* e = engine::Engine::Instance();
    if (!e) return;
    DamageEarn* damage = DamageEarn::Instance();
    FlyEarn* fly = FlyEarn::Instance();
    CarDrift* drift = e->FindObjectOfType<CarDrift>(true);
    // One script is enough for the whole section; the values of the absent ones are written as 0.
    if (damage || fly || drift) {
        nlohmann::json s;
        // A negative last value is reported as 0.
        s["crash"] = damage ? std::max(damage->LastShown(), 0) : 0;
        s["fly"] = fly ? std::max(fly->LastShown(), 0) : 0;
        s["stunts"] = fly ? fly->Stunts() : 0;
        s["lastStunt"] = fly ? fly->LastStunt() : 0;
        // The drift text may end with the X2 mark; its number comes first.
        const std::string driftText = drift ? drift->LastShown() : "";
        // atoi stops at the first character that is not part of the number, so "120 X2" gives 120,
        // and text without a leading number gives 0.
        s["drift"] = driftText.empty() ? 0 : std::atoi(driftText.c_str());
        s["driftX2"] = driftText.find("X2") != std::string::npos;
        report["score"] = s;
    }
    auto pickups = e->FindObjectsOfType<MoneyCollectSource>(true);
    if (!pickups.empty()) {
        const std::string scene = engine::SceneManager::ActiveSceneName();
        // Stays 0 when the stored list has no entry for this scene.
        int collected = 0;
        for (const auto& [name, loots] : MoneyLootSaver::LoadLootsSorted())
            if (name == scene) collected = static_cast<int>(loots.size());
        report["pickups"] = {{"collected", collected}, {"total", pickups.size()}};
    }
    nlohmann::json records;
    if (auto* r = RingRecordManager::Instance()) records["ring"] = {{"best", r->Record()}, {"current", r->CurrentRecord()}};
    if (auto* t = TrampolineRecordManager::Instance())
        records["trampoline"] = {{"best", t->Record()}, {"current", t->CurrentRecord()}};
    // A JSON value that nothing was assigned to is null and counts as empty, so the key is left
    // out without either manager.
    if (!records.empty()) report["records"] = records;
    if (auto* intro = e->FindObjectOfType<PreviewCamera>(true)) report["intro"] = {{"handedOver", intro->HandedOver()}};
}

}  // namespace game
