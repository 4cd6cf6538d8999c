#pragma once
#include <deque>
#include <memory>
#include <string>

#include "engine/data/AsyncLoad.h"
#include "engine/scene/Engine.h"
#include "engine/scene/EngineModule.h"

namespace engine {

/// The scene list (assets/scenes/index.json: {"scenes": ["Init", "Menu", ...]}, build index =
/// position) and scene changes. An EngineModule: the app (and scene tests) create one after the
/// Engine; the static API talks to the most recent one.
///
/// A switch never happens in the middle of a script pass:
/// - LoadScene reads and builds the scene at once, so the call returns whether it loaded (a
///   failure logs the error and the current scene stays). The switch happens at the start of the
///   next frame (BeginFrame), before that frame's OnStart calls.
/// - LoadSceneAsync reads and parses the file on a worker thread during the rest of the calling
///   frame; from the next frame on, the tree is built on the main thread, NodesPerFrame nodes per
///   frame, while the old scene keeps running. Built, it waits at progress 0.9 until
///   AllowSceneActivation, then switches at the start of a frame. The next frame waits for the
///   parse when it is not done, so frame counts do not depend on thread timing.
/// - A switch goes through Engine::SetActiveScene: the old scene's nodes are destroyed except the
///   persistent ones, ActiveSceneChanged is raised before the new scene's first frame.
/// - LoadScene cancels async loads still in flight; async loads activate one at a time, in order.
class SceneManager : public EngineModule {
public:
    explicit SceneManager(Engine* engine = Engine::Instance(), int moduleOrder = -1000);
    ~SceneManager() override;
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    static SceneManager* Instance() { return s_instance; }

    static bool LoadScene(const std::string& name);
    static bool LoadScene(int buildIndex);
    /// Null (with a log line) when the scene is not in the list or its file is missing.
    static std::shared_ptr<AsyncLoad> LoadSceneAsync(const std::string& name);
    static std::shared_ptr<AsyncLoad> LoadSceneAsync(int buildIndex);

    static std::string ActiveSceneName();
    static int ActiveSceneBuildIndex();
    static int SceneCountInBuildSettings();
    /// "" when out of range.
    static std::string GetSceneNameByIndex(int index);
    /// -1 when not in the list.
    static int GetBuildIndexByName(const std::string& name);
    /// Reads scenes/index.json again (it is also read again after AssetDatabase::SetRoot).
    static void ReloadBuildSettings();

    /// Nodes built per frame by an async load.
    int NodesPerFrame = 500;
    /// Whether a scene switch waits for the next frame (LoadScene) or an async load is running.
    bool Busy() const { return _pending || !_jobs.empty(); }

    void BeginFrame() override;

private:
    struct Job;
    bool LoadNow(const std::string& name, int index);
    std::shared_ptr<AsyncLoad> StartAsync(const std::string& name, int index);
    void CancelAsync(const std::string& reason);
    void Activate(std::unique_ptr<Scene> scene);

    static SceneManager* s_instance;
    SceneManager* _previous = nullptr;
    Engine* _engine = nullptr;
    std::unique_ptr<Scene> _pending;
    std::deque<std::unique_ptr<Job>> _jobs;
};

}  // namespace engine
