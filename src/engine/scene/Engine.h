#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Events.h"
#include "engine/scene/EngineModule.h"
#include "engine/scene/Scene.h"

namespace engine {

/// The main loop. One Tick(realDt) is one frame in the order of docs/FrameOrder.md.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Instance() { return s_instance; }

    void Tick(float realDt);

    Scene* ActiveScene() const { return _active.get(); }
    /// Holds nodes that survive scene changes.
    Scene& PersistentScene() { return *_persistent; }
    /// Replaces the active scene: the old one's nodes are destroyed, the new one goes live,
    /// ActiveSceneChanged is raised before the new scene's first frame.
    void SetActiveScene(std::unique_ptr<Scene> scene);
    /// Moves a root node (or the root of a node) to the persistent scene.
    void KeepAcrossScenes(SceneNode* node);

    /// (old scene name, new scene)
    GameEvent<std::string, Scene*> ActiveSceneChanged;

    /// Modules run in ascending order.
    void AddModule(EngineModule* module, int order = 0);
    void RemoveModule(EngineModule* module);

    void SetFocus(bool focused);
    void SetPaused(bool paused);
    /// Destroys every node of every scene (with their calls) while the modules still exist;
    /// the engine stays usable but empty. The destructor does it too.
    void Shutdown();

    void RequestQuit() { _quit = true; }
    /// Takes a quit request back (a soak run plays on when its random player picks Quit).
    void CancelQuit() { _quit = false; }
    bool QuitRequested() const { return _quit; }

    /// Every live scene's roots: the active scene, then the persistent one.
    std::vector<Scene*> LiveScenes() const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Scene* s : LiveScenes())
            for (SceneNode* r : s->RootNodes())
                for (T* t : r->GetComponentsInChildren<T>(includeInactive))
                    out.push_back(t);
        return out;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        auto all = FindObjectsOfType<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    std::vector<SceneNode*> FindNodesWithTag(const std::string& tag, bool includeInactive = false) const;
    SceneNode* FindNodeWithTag(const std::string& tag) const;
    /// A node by path in any live scene ("/Root/Child").
    SceneNode* Find(const std::string& path) const;

    // Engine side: lifecycle bookkeeping.
    void RegisterCreated(Component* c);
    void QueueStart(Component* c);
    void QueueDestroy(Component* c);
    void QueueDestroy(SceneNode* n);
    void FlushDestroys();
    void RunPendingStarts();
    size_t CreatedCount() const { return _created.size(); }
    /// Wall-clock cost of the last Tick's phases, ms (for the developer overlay).
    struct FrameStats {
        double ScriptsMs = 0, PhysicsMs = 0, RenderMs = 0, TotalMs = 0;
    };
    const FrameStats& LastFrameStats() const { return _stats; }
    /// Fixed steps run in the last Tick.
    int LastFixedSteps() const { return _lastFixedSteps; }
    /// Cap on fixed steps per frame (the rest of the accumulator is dropped).
    int MaxFixedStepsPerFrame = 10;

private:
    template <class F>
    void ForEachLive(F&& call);

    static Engine* s_instance;
    std::unique_ptr<Scene> _active;
    std::unique_ptr<Scene> _persistent;
    std::vector<std::pair<int, EngineModule*>> _modules;
    std::vector<Component*> _created;  // creation order; null once gone
    std::vector<Component*> _pendingStart;
    std::vector<Component*> _destroyComponents;
    std::vector<SceneNode*> _destroyNodes;
    double _accumulator = 0;
    int _lastFixedSteps = 0;
    FrameStats _stats;
    bool _quit = false;
};

}  // namespace engine
