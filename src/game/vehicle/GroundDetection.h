#pragma once
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"
#include "game/vehicle/GroundConfig.h"

namespace game {

class IGroundEntity;

/// The scene's ground table: surface type -> tyre grip and effects, and which node is which surface.
/// One instance per scene; a second one removes itself.
class GroundDetection : public engine::SceneScript {
public:
    GroundType DefaultGroundType = GroundType::Asphalt;  ///< the surface of anything not marked
    std::vector<GroundConfig> Configs;                 ///< designer table, one entry per type
    bool DontDestroyOnLoad = false;                    ///< keep the instance across scenes

    /// Cache: node id -> its surface script (empty Ref when the node has none).
    std::unordered_map<uint64_t, engine::Ref<IGroundEntity>> GroundsDictionary;
    std::map<GroundType, GroundConfigPtr> ConfigsDict;
    GroundConfigPtr DefaultGroundConfig;

    /// The registered instance, null when the scene has none.
    static GroundDetection* Instance();

    void OnCreated() override;
    void OnDestroyed() override;

    /// The config for type, else the default config; logs and returns an empty config without an instance.
    static GroundConfigPtr GetGroundConfig(GroundType type);
    /// The surface script of node go (cached per node); null without one or without an instance.
    static IGroundEntity* GetGroundEntity(engine::SceneNode* go);
    /// The default config, creating the ground table first when the scene has none: the
    /// settings' DefaultGroundDetection template, else one Asphalt entry of grip 1.
    static GroundConfigPtr GetDefaultGroundConfig();

private:
    static GroundDetection* SpawnDefault();
    void BuildTable();
    GroundConfigPtr Lookup(GroundType type) const;
    static engine::Ref<GroundDetection> s_instance;
};

}  // namespace game
