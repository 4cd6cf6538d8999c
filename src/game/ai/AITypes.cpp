/*
 * Describes the AI types to the engine's type registry by field name, so scenes and configuration
 * files can fill them, and reports the running drivers as JSON. RegisterAITypes has to run before
 * a configuration is loaded, because it hooks up the "aiconfig" loader and registers the field
 * lists which that loader needs. A load passes through LoadConfig, which checks the key, reads the
 * JSON and picks a class from its "type" entry, and then through Decode, which builds that class
 * and fills it. AIReport stands apart from this and reads live scene objects.
 */
#include "game/ai/AITypes.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/Engine.h"
#include "engine/types/EngineTypes.h"
#include "game/ai/AICarRespawn.h"
#include "game/ai/AIPath.h"
#include "game/ai/AITrigger.h"
#include "game/ai/DriftAIControl.h"
#include "game/ai/PursuitAIControl.h"
#include "game/ai/RaceAIControl.h"
#include "game/vehicle/CarController.h"

namespace game {

namespace {

// Builds a T and fills it from the registered field list. A T without a registry entry makes the
// load fail with the fallback message below; it does not yield an asset full of defaults.
template <class T>
engine::Result<std::shared_ptr<BaseAIConfigAsset>> Decode(const engine::Json& json, const std::string& label) {
    auto asset = std::make_shared<T>();
    const engine::TypeInfo* type = engine::TypeRegistry::Find<T>();
    engine::DecodeContext ctx(label);
    // "type" is passed separately because LoadConfig uses it to pick T and it is not a registered
    // field of these assets.
    if (!type || !engine::TypeRegistry::DecodeFields(*type, asset.get(), json, ctx, {"type"}))
        return engine::Fail(!ctx.Error().empty() ? ctx.Error() : label + ": cannot read the configuration");
    // The pointer is widened to the base class but still owns a T, so a driver can reach its own
    // tuning with a dynamic_cast, as DriftAIControl::OnStart does.
    return std::shared_ptr<BaseAIConfigAsset>(std::move(asset));
}

engine::Result<std::shared_ptr<BaseAIConfigAsset>> LoadConfig(const engine::AssetRequest& r) {
    // The key becomes part of a file path, so it is checked before r.Path uses it.
    if (!engine::IsSafeAssetKey(r.Key))
        return engine::Fail("aiconfig \"" + r.Key + "\": the key must be a relative path inside the assets folder");
    const std::string label = r.Label(".json");
    auto json = engine::SceneLoader::ReadJson(r.Path(".json"), label);
    if (!json) return engine::Fail(json.Error());
    const engine::Json& j = json.Value();
    // The member lookup below throws on anything but an object, so arrays and bare values are
    // turned into an error result here.
    if (!j.is_object()) return engine::Fail(label + ": expected an object");
    // A file without a "type" entry loads as the plain base configuration. A driver that looks for
    // its own kind, such as the drift driver, then uses default values for that part.
    std::string kind = j.value("type", std::string("BaseAIConfigAsset"));
    if (kind == "BaseAIConfigAsset") return Decode<BaseAIConfigAsset>(j, label);
    if (kind == "RaceAIConfigAsset") return Decode<RaceAIConfigAsset>(j, label);
    if (kind == "DriftAIConfigAsset") return Decode<DriftAIConfigAsset>(j, label);
    if (kind == "PursuitAIConfigAsset") return Decode<PursuitAIConfigAsset>(j, label);
    return engine::Fail(label + ": unknown configuration type \"" + kind + "\"");
}

}  // namespace

// Each string is the key used in the data, and each member pointer says where its value goes. A
// member can be renamed in code alone, but changing a string, odd spellings such as
// "LookAngleSppedFactor" included, stops existing files from matching.
void RegisterAITypes() {
    WP_REGISTER_RECORD(BaseAIConfig, "BaseAIConfig", [](engine::TypeBuilder<BaseAIConfig>& t) {
        t.Field("MaxSpeed", &BaseAIConfig::MaxSpeed);
        t.Field("MinSpeed", &BaseAIConfig::MinSpeed);
        t.Field("SetSteerAngleMultiplayer", &BaseAIConfig::SetSteerAngleMultiplayer);
        t.Field("OffsetToTargetPoint", &BaseAIConfig::OffsetToTargetPoint);
        t.Field("SpeedFactorToTargetPoint", &BaseAIConfig::SpeedFactorToTargetPoint);
        t.Field("OffsetTurnPrediction", &BaseAIConfig::OffsetTurnPrediction);
        t.Field("SpeedFactorToTurnPrediction", &BaseAIConfig::SpeedFactorToTurnPrediction);
        t.Field("LookAngleSppedFactor", &BaseAIConfig::LookAngleSppedFactor);
        t.Field("ReverseWaitTime", &BaseAIConfig::ReverseWaitTime);
        t.Field("ReverseTime", &BaseAIConfig::ReverseTime);
        t.Field("BetweenReverseTimeForReset", &BaseAIConfig::BetweenReverseTimeForReset);
    });
    WP_REGISTER_RECORD(RaceAIConfig, "RaceAIConfig", [](engine::TypeBuilder<RaceAIConfig>& t) {
        t.Field("Aggressiveness", &RaceAIConfig::Aggressiveness);
        t.Field("ObstacleHitDistance", &RaceAIConfig::ObstacleHitDistance);
        t.Field("HitPointHeight", &RaceAIConfig::HitPointHeight);
        t.Field("ChangeHorizontalOffsetSpeed", &RaceAIConfig::ChangeHorizontalOffsetSpeed);
        t.Field("OffsetForMainHitPoints", &RaceAIConfig::OffsetForMainHitPoints);
        t.Field("OffsetForMainHitDirections", &RaceAIConfig::OffsetForMainHitDirections);
        t.Field("OffsetForAdditionalHitPoints", &RaceAIConfig::OffsetForAdditionalHitPoints);
        t.Field("MainHitDellayTime", &RaceAIConfig::MainHitDellayTime);
        t.Field("AdditionalHitDellayTime", &RaceAIConfig::AdditionalHitDellayTime);
    });
    WP_REGISTER_RECORD(DriftAIConfig, "DriftAIConfig", [](engine::TypeBuilder<DriftAIConfig>& t) {
        t.Field("ObstacleHitDistance", &DriftAIConfig::ObstacleHitDistance);
        t.Field("HitPointHeight", &DriftAIConfig::HitPointHeight);
        t.Field("HitDellayTime", &DriftAIConfig::HitDellayTime);
    });
    WP_REGISTER_RECORD(PursuitAIConfig, "PursuitAIConfig", [](engine::TypeBuilder<PursuitAIConfig>& t) {
        t.Field("ObstacleHitMask", &PursuitAIConfig::ObstacleHitMask);
        t.Field("HitPointHeight", &PursuitAIConfig::HitPointHeight);
        t.Field("VisibilityArea", &PursuitAIConfig::VisibilityArea);
        t.Field("VisibilityAreaIgnoreObstacle", &PursuitAIConfig::VisibilityAreaIgnoreObstacle);
        t.Field("HitDellayTime", &PursuitAIConfig::HitDellayTime);
    });
    WP_REGISTER_RECORD(BaseAIConfigAsset, "BaseAIConfigAsset",
                       [](engine::TypeBuilder<BaseAIConfigAsset>& t) { t.Field("AIConfig", &BaseAIConfigAsset::AIConfig); });
    // The tuning sits one level down, e.g. {"type": "RaceAIConfigAsset", "AIConfig": {"MaxSpeed":
    // 40}, "RaceAIConfig": {"HitPointHeight": 0.5}}. AIConfig is listed here directly and not
    // through t.Base, so a field added to the base asset must be repeated in this and the two
    // following assets.
    WP_REGISTER_RECORD(RaceAIConfigAsset, "RaceAIConfigAsset", [](engine::TypeBuilder<RaceAIConfigAsset>& t) {
        t.Field("AIConfig", &RaceAIConfigAsset::AIConfig);
        t.Field("RaceAIConfig", &RaceAIConfigAsset::RaceAIConfig);
    });
    WP_REGISTER_RECORD(DriftAIConfigAsset, "DriftAIConfigAsset", [](engine::TypeBuilder<DriftAIConfigAsset>& t) {
        t.Field("AIConfig", &DriftAIConfigAsset::AIConfig);
        t.Field("DriftAIConfig", &DriftAIConfigAsset::DriftAIConfig);
    });
    WP_REGISTER_RECORD(PursuitAIConfigAsset, "PursuitAIConfigAsset", [](engine::TypeBuilder<PursuitAIConfigAsset>& t) {
        t.Field("AIConfig", &PursuitAIConfigAsset::AIConfig);
        t.Field("PursuitAIConfig", &PursuitAIConfigAsset::PursuitAIConfig);
    });
    // The static initializer runs on the first call only, so calling RegisterAITypes again does
    // not register the loader twice.
    static const bool kind = [] {
        engine::AssetDatabase::RegisterKind<BaseAIConfigAsset>("aiconfig", &LoadConfig);
        return true;
    }();
    (void)kind;

    WP_REGISTER_RECORD(AIPath::WaypointData, "AIPath.WaypointData", [](engine::TypeBuilder<AIPath::WaypointData>& t) {
        t.Field("Point", &AIPath::WaypointData::Point);
        t.Field("OvertakeZoneLeft", &AIPath::WaypointData::OvertakeZoneLeft);
        t.Field("OvertakeZoneRight", &AIPath::WaypointData::OvertakeZoneRight);
        t.Field("SpeedLimit", &AIPath::WaypointData::SpeedLimit);
    });
    // Only authored values are listed. The curve cache and the sample scratch stay out because
    // they are worked out from the waypoints at run time.
    WP_REGISTER_COMPONENT(AIPath, "AIPath", [](engine::TypeBuilder<AIPath>& t) {
        t.Field("LoopedPath", &AIPath::LoopedPath);
        t.Field("MaxSpeedLimit", &AIPath::MaxSpeedLimit);
        t.Field("AIConfigAsset", &AIPath::AIConfigAsset);
        t.Field("Waypoints", &AIPath::Waypoints);
    });
    WP_REGISTER_COMPONENT(AITrigger, "AITrigger",
                          [](engine::TypeBuilder<AITrigger>& t) { t.Field("BoostProbability", &AITrigger::BoostProbability); });
    WP_REGISTER_COMPONENT(BaseAIControl, "BaseAIControl",
                          [](engine::TypeBuilder<BaseAIControl>& t) { t.Field("AIConfigAsset", &BaseAIControl::AIConfigAsset); });
    // t.Base brings in the "AIConfigAsset" key from BaseAIControl, so it is not repeated here.
    WP_REGISTER_COMPONENT(PositioningAIControl, "PositioningAIControl", [](engine::TypeBuilder<PositioningAIControl>& t) {
        t.Base<BaseAIControl>();
        t.Field("AIPath", &PositioningAIControl::AIPath);
    });
    // Adds no keys of its own: path and configuration come through PositioningAIControl and its
    // base.
    WP_REGISTER_COMPONENT(RaceAIControl, "RaceAIControl",
                          [](engine::TypeBuilder<RaceAIControl>& t) { t.Base<PositioningAIControl>(); });
    WP_REGISTER_COMPONENT(DriftAIControl, "DriftAIControl",
                          [](engine::TypeBuilder<DriftAIControl>& t) { t.Base<PositioningAIControl>(); });
    // Builds on BaseAIControl directly, so this driver has no "AIPath" key and shows distance 0
    // and laps 0 in AIReport.
    WP_REGISTER_COMPONENT(PursuitAIControl, "PursuitAIControl", [](engine::TypeBuilder<PursuitAIControl>& t) {
        t.Base<BaseAIControl>();
        t.Field("TargetRB", &PursuitAIControl::TargetRB);
        t.Field("ChasePlayer", &PursuitAIControl::ChasePlayer);
    });
    WP_REGISTER_COMPONENT(AICarRespawn, "AICarRespawn", [](engine::TypeBuilder<AICarRespawn>& t) {
        t.Field("RespawnDelay", &AICarRespawn::RespawnDelay);
        t.Field("FallHeight", &AICarRespawn::FallHeight);
        t.Field("ClearRadius", &AICarRespawn::ClearRadius);
    });
}

nlohmann::json AIReport() {
    nlohmann::json list = nlohmann::json::array();
    engine::Engine* e = engine::Engine::Instance();
    // Without a running engine the result is an empty array, not null, so a reader can loop over
    // it either way.
    if (!e) return list;
    for (BaseAIControl* ai : e->FindObjectsOfType<BaseAIControl>()) {
        nlohmann::json entry;
        entry["name"] = ai->Node()->Name;
        entry["driver"] = ai->DriverKind();
        entry["enabled"] = ai->Enabled();
        // In m/s; 0 while the driver holds no car.
        entry["speed"] = ai->Car ? ai->Car->CurrentSpeed : 0.0f;
        // Drivers that follow no path still get both keys, with zeros. The distance is wrapped to
        // one loop, so on a looped path it has to be read together with the laps.
        auto* positioning = dynamic_cast<PositioningAIControl*>(ai);
        entry["distance"] = positioning ? positioning->PathDistance() : 0.0f;
        entry["laps"] = positioning ? positioning->Laps() : 0;
        entry["resets"] = ai->Resets;
        // "pursuing" and "respawns" appear only for pursuit drivers and for cars with an
        // AICarRespawn, so readers must treat both keys as optional.
        if (auto* pursuit = dynamic_cast<PursuitAIControl*>(ai)) entry["pursuing"] = pursuit->InPursuit;
        if (auto* respawn = ai->Node()->GetComponent<AICarRespawn>()) entry["respawns"] = respawn->Respawns;
        auto pos = ai->Node()->Position();
        entry["position"] = nlohmann::json::array({pos.x, pos.y, pos.z});
        list.push_back(std::move(entry));
    }
    return list;
}

}  // namespace game
