#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneScript.h"
#include "game/garage/MaterialType.h"
#include "game/garage/VehicleInfo.h"

namespace engine {
class MeshRenderer;
class Scene;
}  // namespace engine

namespace game {

class SkinTransfer;

/// Carries the chosen car's look, tuned stats and wheels from the menu into a driving scene,
/// where the scene's switched-off copy of that car is switched on and dressed. Survives scene
/// changes. Everything is keyed by node path with "/CarStand" removed, so the menu car on its
/// stand and the copy at the top of a driving scene match.
class CarTransfer : public engine::SceneScript {
public:
    static CarTransfer* Instance() { return s_instance.Get(); }
    /// "/Top/.../Node" with every "/CarStand" removed.
    static std::string GetNodePath(const engine::SceneNode* node);

    std::shared_ptr<engine::SceneNode> _respawnFX;
    std::vector<engine::MaterialPtr> _resourcesMaterials;

    std::string CarName;
    std::map<std::string, std::map<int, std::string>> VehicleRenders;
    std::map<std::string, engine::MeshPtr> VehicleMeshes;
    std::map<std::string, engine::Vec3> VehicleWheelsScales;
    std::map<std::string, engine::Ref<engine::MeshRenderer>> WheelsRenders;
    /// The tuned stat factors of the captured car.
    VehicleInfo VehicleStats;
    /// The captured car's designer record (limits) and upgrade switches: the menu is gone by the
    /// time they are applied.
    VehicleInfo DefaultStats;
    bool NitroBought = false;
    bool TurboBought = false;
    /// Finishes of the chosen paints; without a paint choice the materials keep their own finish.
    bool HasPaintFinish = false;
    /// Names of the body paints and vinyls at the capture: the finish is theirs alone (glass and
    /// trim keep their own). Empty: every material the transfer puts on takes it.
    std::vector<std::string> PaintMaterials;
    MaterialType BodyPaint = MaterialType::metallic;
    MaterialType WheelPaint = MaterialType::metallic;
    engine::Ref<SkinTransfer> Skin;

    virtual void GetRenders(engine::SceneNode* car);
    virtual void GetWheelsScale(engine::SceneNode* car);
    virtual void GetStats(engine::SceneNode* car);
    virtual void SetWheelsMaterials(engine::SceneNode* car);
    virtual void GetWheelsMaterials(engine::SceneNode* car);
    virtual void SetWheelsScale(engine::SceneNode* car);
    virtual void SetRenders(engine::SceneNode* car);
    virtual void SetStats(engine::SceneNode* car);
    virtual void SetSitPoint(engine::SceneNode* car);
    /// Switches the scene's copy of the captured car on and dresses it one frame later.
    virtual void TryTransfer(engine::Scene* scene);

    /// Raised after a car was dressed in a driving scene (with that car).
    engine::GameEvent<engine::SceneNode*> OnTransferred;

    void OnCreated() override;
    void OnStart() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void SceneLoaded(engine::Scene* scene);
    engine::SceneNode* SpawnCopy(engine::SceneNode* stock);
    void DropCarriers();
    engine::ScopedConnection _sceneChanged;
    static inline engine::Ref<CarTransfer> s_instance;
};

}  // namespace game
