/*
 * Keeps one registered table that maps surface types to shared configs, and caches which surface
 * script each queried node carries. OnCreated registers the instance and builds the table from
 * Configs; the static getters then go through that instance. GetGroundConfig and GetGroundEntity
 * only log and return a fallback when no instance exists, while GetDefaultGroundConfig creates
 * one.
 */
#include "game/vehicle/GroundDetection.h"

#include "engine/core/Log.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Instantiate.h"
#include "engine/scene/SceneNode.h"
#include "game/frame/Settings.h"
#include "game/vehicle/IGroundEntity.h"

namespace game {

engine::Ref<GroundDetection> GroundDetection::s_instance;

GroundDetection* GroundDetection::Instance() { return s_instance.Get(); }

void GroundDetection::OnCreated() {
    if (s_instance && s_instance.Get() != this) {
        // Only the duplicate script is removed, and it returns before building a table, so the
        // first instance stays in charge.
        engine::SceneNode::Destroy(this);
        return;
    }
    s_instance.Reset(this);
    BuildTable();
}

void GroundDetection::OnDestroyed() {
    // A duplicate being destroyed must not unregister the instance that is in use.
    if (s_instance.Get() == this) s_instance.Reset();
}

void GroundDetection::BuildTable() {
    ConfigsDict.clear();
    for (const auto& c : Configs) {
        // The first entry of a type wins; later ones are logged and dropped.
        if (ConfigsDict.count(c.GroundType)) {
            engine::Log::Error("Has duplicate type configs");
            continue;
        }
        // The table holds copies, so editing Configs later has no effect until BuildTable runs
        // again.
        ConfigsDict[c.GroundType] = std::make_shared<const GroundConfig>(c);
    }
    // Must follow the loop, since Lookup reads the finished table. If DefaultGroundType is missing
    // on the first build, this becomes an empty config with grip 0.
    DefaultGroundConfig = Lookup(DefaultGroundType);
}

GroundConfigPtr GroundDetection::Lookup(GroundType type) const {
    auto it = ConfigsDict.find(type);
    if (it != ConfigsDict.end()) return it->second;
    // Before the table exists (a type missing from it falls back the same way).
    return DefaultGroundConfig ? DefaultGroundConfig : std::make_shared<const GroundConfig>();
}

GroundConfigPtr GroundDetection::GetGroundConfig(GroundType type) {
    auto* inst = Instance();
    if (!inst) {
        engine::Log::Error("Scene without GroundDetection");
        return std::make_shared<const GroundConfig>();
    }
    return inst->Lookup(type);
}

IGroundEntity* GroundDetection::GetGroundEntity(engine::SceneNode* go) {
    auto* inst = Instance();
    if (!inst) {
        engine::Log::Error("Scene without GroundDetection");
        return nullptr;
    }
    if (!go) return nullptr;
    auto it = inst->GroundsDictionary.find(go->InstanceId());
    if (it != inst->GroundsDictionary.end()) return it->second.Get();
    IGroundEntity* entity = go->GetComponent<IGroundEntity>();
    // An empty result is stored too, so a node without a surface script is not searched again on
    // the next query.
    inst->GroundsDictionary[go->InstanceId()] = engine::Ref<IGroundEntity>(entity);
    return entity;
}

GroundDetection* GroundDetection::SpawnDefault() {
    const std::string& key = B::ResourcesSettings().DefaultGroundDetection;
    if (key.empty()) return nullptr;
    auto tpl = engine::AssetDatabase::Load<engine::SceneNode>(key);
    if (!tpl) {
        engine::Log::Warning("Default ground detection \"" + key + "\" cannot be loaded: " + tpl.Error());
        return nullptr;
    }
    engine::SceneNode* node = engine::Instantiate(*tpl.Value());
    GroundDetection* spawned = node ? node->GetComponentInChildren<GroundDetection>(true) : nullptr;
    // Destroying the copy keeps a template without the script from leaving a stray node in the
    // scene; the null result makes the caller build the bare table.
    if (node && !spawned) {
        engine::Log::Warning("Default ground detection \"" + key + "\" has no GroundDetection");
        engine::SceneNode::Destroy(node);
    }
    return spawned;
}

GroundConfigPtr GroundDetection::GetDefaultGroundConfig() {
    if (!Instance()) {
        GroundDetection* spawned = SpawnDefault();
        bool bare = false;
        if (!spawned) {
            // Without the template: a bare table where everything grips like asphalt.
            auto* node = engine::SceneNode::Create("GroundDetection");
            spawned = node->AddComponent<GroundDetection>();
            GroundConfig asphalt;
            asphalt.Caption = "Asphalt";
            asphalt.GroundType = GroundType::Asphalt;
            asphalt.WheelStiffness = 1;
            spawned->Configs.push_back(asphalt);
            bare = true;
        }
        if (!Instance()) {
            // Not live yet (no running scene): register by hand.
            s_instance.Reset(spawned);
            spawned->BuildTable();
        } else if (bare && Instance() == spawned) {
            spawned->BuildTable();  // registered before its table was filled in
        }
        engine::Log::Info("GroundDetection has been created");
    }
    auto* inst = Instance();
    return inst && inst->DefaultGroundConfig ? inst->DefaultGroundConfig : std::make_shared<const GroundConfig>();
}

}  // namespace game
