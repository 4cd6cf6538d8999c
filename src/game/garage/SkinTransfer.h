#pragma once
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class Scene;
}

namespace game {

/// A chosen driver skin: its name and the driver template a driving scene spawns.
struct SkinReference {
    std::string Name;
    std::shared_ptr<engine::SceneNode> DriverTemplate;
};

/// Carries the chosen driver into the next driving scene; survives scene changes.
class SkinTransfer : public engine::SceneScript {
public:
    static SkinTransfer* Instance() { return s_instance.Get(); }

    SkinReference Reference;
    engine::Ref<engine::SceneNode> CurrentDriver;
    /// An out-of-sight copy the respawn makes the next driver from.
    engine::Ref<engine::SceneNode> BackupDriver;

    virtual void GetRenders(const SkinReference& reference) { Reference = reference; }
    virtual void SetRenders(engine::SceneNode* driver);
    /// Spawns the chosen driver in a driving scene; nothing without a driver template.
    virtual void TryTransfer(engine::Scene* scene);

    void OnCreated() override;
    void OnStart() override;

private:
    static inline engine::Ref<SkinTransfer> s_instance;
};

}  // namespace game
