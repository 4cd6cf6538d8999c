#pragma once
#include <memory>
#include <string>

#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/data/AsyncLoad.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class Scene;
class SceneNode;
}

namespace game {

class LoadingScreen;
class AskScreen;

/// The entry point for scene changes, with one load lock for the whole run.
class LoadScene : public engine::SceneScript {
public:
    /// The most recently created loader.
    static LoadScene* Instance() { return s_instance.Get(); }
    /// True while a load routine runs; every load request is dropped meanwhile.
    static bool LoadLock() { return s_lock.Running(); }

    engine::Ref<LoadingScreen> loadingScreen;
    engine::Ref<AskScreen> askScreen;

    /// Change to scene name; "current" reloads the active scene.
    void Load(const std::string& name);
    void LoadWithAsk(const std::string& name);
    void LoadWithVehicle(const std::string& name);
    void LoadWithVehicleDriver(const std::string& name);
    void LoadWithVehicleDriverSelect(const std::string& name);
    /// As LoadWithVehicleDriverSelect, always ending in "Challenges".
    void LoadChallenge(const std::string& challengeName);
    void LoadByIndex(int index);

    void OnCreated() override;
    void OnStart() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void LoadSteps(const std::string& name);
    /// The park's car and the transfers are there (the failure lines are logged here).
    bool CanCapture(bool withDriver);
    void CaptureVehicle(bool withDriver);
    void LoadWithCapture(const std::string& name, bool withDriver);
    void OnActiveSceneChanged(engine::Scene* scene);
    /// Waits for the overlay, then lets `started` (or a load started here) activate.
    engine::TimedRoutine LoadSceneAsync(std::string name, bool showAds, std::shared_ptr<engine::AsyncLoad> started = {});
    engine::TimedRoutine LoadIndexRoutine(int index);

    engine::ScopedConnection _sceneChanged;
    static inline engine::Ref<LoadScene> s_instance;
    static inline engine::RoutineHandle s_lock;
};

/// Boot: forces the overlay opaque and loads "Menu" through the loader on the same node.
class Init : public engine::SceneScript {
public:
    void OnStart() override;
};

/// Keeps its node across scene changes.
class KeepAcrossScenes : public engine::SceneScript {
public:
    void OnStart() override;
    /// The node's root already lives across scene changes.
    static bool IsKept(engine::SceneNode* node);
    /// Keeps the node's root across scene changes, unless a kept root of the same name is already
    /// there (the boot scene entered again): then the newcomer's root is destroyed and false returned.
    static bool KeepOnce(engine::SceneNode* node);
};

}  // namespace game
