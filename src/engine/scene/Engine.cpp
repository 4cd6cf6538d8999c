/*
 * Drives the program one frame at a time and owns the two live scenes, the active one and the
 * persistent one. Tick advances the clock, then hands control to modules, pending starts, fixed
 * steps, frame calls, rendering and destroys, in that order. The component lists hold raw
 * pointers, so dead entries are dropped from the creation and frame lists before the owning scene
 * frees them. Destroying takes two steps: SceneNode marks an object dead at once, and
 * FlushDestroys later runs its callbacks and frees it.
 */
#include "engine/scene/Engine.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace engine {

Engine* Engine::s_instance = nullptr;

Engine::Engine() {
    if (s_instance) Log::Warning("A second Engine replaces the first");
    s_instance = this;
    _persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    _active = std::make_unique<Scene>("Untitled");
    _persistent->SetLive(true);
    _active->SetLive(true);
}

void Engine::Shutdown() {
    RoutineScheduler::Clear();
    FlushDestroys();  // queued objects still live in the scenes about to go
    for (Scene* s : LiveScenes()) {
        // Marking comes first so that ForgetDeadComponents can drop this scene's entries while the
        // components are still readable; DestroyAllImmediate then runs OnDestroyed and frees them.
        s->Visit([](SceneNode& n) { n.MarkDestroyedRecursive(); });
        ForgetDeadComponents();
        s->DestroyAllImmediate();
    }
    _pendingStart.clear();
    _destroyComponents.clear();
    _destroyNodes.clear();
}

Engine::~Engine() {
    Shutdown();
    _active.reset();
    _persistent.reset();
    if (s_instance == this) s_instance = nullptr;
}

void Engine::AddModule(EngineModule* m, int order) {
    _modules.emplace_back(order, m);
    // A stable sort keeps modules of equal order in the sequence they were added: orders 0, 10, 0
    // run as first, third, second.
    std::stable_sort(_modules.begin(), _modules.end(), [](auto& a, auto& b) { return a.first < b.first; });
}

void Engine::RemoveModule(EngineModule* m) {
    std::erase_if(_modules, [&](auto& p) { return p.second == m; });
}

std::vector<Scene*> Engine::LiveScenes() const {
    std::vector<Scene*> out;
    if (_active) out.push_back(_active.get());
    if (_persistent) out.push_back(_persistent.get());
    return out;
}

void Engine::RegisterCreated(Component* c) {
    _created.push_back(c);
    // Most components (colliders, renderers, meshes) take no frame calls; the passes skip them.
    if (c->WantsFrameCalls()) _frameCallers.push_back(c);
}

// Reads IsAlive through each pointer, so it must run while the memory behind the entries still
// exists.
void Engine::ForgetDeadComponents() {
    auto dead = [](Component* c) { return !c || !c->IsAlive(); };
    std::erase_if(_created, dead);
    std::erase_if(_frameCallers, dead);
}

void Engine::QueueStart(Component* c) {
    // Keeps a component that is switched off and on again before its start from being queued
    // twice.
    if (!c->_startQueued && !c->_started) {
        c->_startQueued = true;
        _pendingStart.push_back(c);
    }
}

void Engine::QueueDestroy(Component* c) { _destroyComponents.push_back(c); }
void Engine::QueueDestroy(SceneNode* n) { _destroyNodes.push_back(n); }

void Engine::RunPendingStarts() {
    // Scripts created by another script's start get theirs in the same pass.
    for (int round = 0; round < 8 && !_pendingStart.empty(); ++round) {
        // The batch is moved out because OnStart may queue more components, which would grow the
        // vector being walked. Those land in the emptied list and are taken in the next round;
        // after eight rounds the rest wait for the next call.
        auto pending = std::move(_pendingStart);
        _pendingStart.clear();
        for (Component* c : pending) {
            if (!c->IsAlive()) continue;
            // Cleared before the activity check, since QueueStart would otherwise refuse the
            // component when it is enabled again.
            c->_startQueued = false;
            if (c->_started) continue;
            if (!c->IsActiveAndEnabled()) continue;  // re-queued when enabled
            c->_started = true;
            c->OnStart();
        }
    }
}

template <class F>
void Engine::ForEachLive(F&& call) {
    size_t n = _frameCallers.size();  // scripts created during the pass wait for their start
    // An index stays valid when a call creates a component and _frameCallers reallocates; an
    // iterator would not.
    for (size_t i = 0; i < n; ++i) {
        Component* c = _frameCallers[i];
        // The enabled flag alone is not enough: a component on a node that was switched off keeps
        // _enabled true but has _enabledNotified false, and is skipped.
        if (!c || !c->_started || !c->IsAlive() || !c->_enabled || !c->_enabledNotified) continue;
        call(c);
    }
}

namespace {
using StatClock = std::chrono::steady_clock;
double Ms(StatClock::time_point a, StatClock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}
}  // namespace

void Engine::Tick(float realDt) {
    auto t0 = StatClock::now();
    double physicsMs = 0, renderMs = 0;
    auto& t = Time::Mutable();
    if (realDt < 0) realDt = 0;
    t.frameCount++;
    t.unscaledDeltaTime = realDt;
    t.realTime += realDt;
    // The cap applies before the time scale: with a maximum of 0.1 and a scale of 0.5, a frame of
    // 0.4 s gives 0.05, while realTime still advances by 0.4.
    float dt = std::min(realDt, t.maximumDeltaTime) * t.timeScale;
    t.deltaTime = dt;
    t.gameTime += dt;

    // 1. Input and scene activation.
    for (auto& [o, m] : _modules) m->BeginFrame();
    // 2. Pending starts.
    RunPendingStarts();
    // 3. Fixed steps.
    _accumulator += dt;
    _lastFixedSteps = 0;
    const double fixed = t.fixedDeltaTime;
    // The small slack runs a step that rounding left a hair short. With a step of 0.02 and 0.05
    // accumulated, two steps run and 0.01 carries over to the next frame.
    while (_accumulator >= fixed - 1e-9) {
        if (_lastFixedSteps >= MaxFixedStepsPerFrame) {
            // Dropping the backlog loses simulated time but bounds the frame, so slow steps cannot
            // pile up ever more steps.
            _accumulator = 0;
            break;
        }
        _accumulator -= fixed;
        ++_lastFixedSteps;
        t.inFixedStep = true;
        ForEachLive([](Component* c) { c->OnPhysicsStep(); });
        RoutineScheduler::ResumePhysicsStep();
        auto p0 = StatClock::now();
        for (auto& [o, m] : _modules) m->FixedStep(static_cast<float>(fixed));
        physicsMs += Ms(p0, StatClock::now());
        t.inFixedStep = false;
    }
    // 4. Frame.
    RoutineScheduler::BeginFramePhase();
    ForEachLive([](Component* c) { c->OnFrame(); });
    RoutineScheduler::ResumeFrame();
    // 5. After frame.
    ForEachLive([](Component* c) { c->OnAfterFrame(); });
    for (auto& [o, m] : _modules) m->AfterFrame();
    // 6. Render, end of frame, destroys, saves.
    auto r0 = StatClock::now();
    for (auto& [o, m] : _modules) m->Render();
    renderMs = Ms(r0, StatClock::now());
    RoutineScheduler::ResumeEndOfFrame();
    FlushDestroys();
    for (auto& [o, m] : _modules) m->EndFrame();
    _stats.TotalMs = Ms(t0, StatClock::now());
    _stats.PhysicsMs = physicsMs;
    _stats.RenderMs = renderMs;
    // Everything outside module stepping and rendering counts as scripts, including the other
    // module calls and the destroys.
    _stats.ScriptsMs = _stats.TotalMs - physicsMs - renderMs;
}

void Engine::FlushDestroys() {
    // OnDestroyed may queue further destroys, so the lists are taken and checked again for up to
    // eight rounds; what is left stays queued for the next flush.
    for (int round = 0; round < 8 && (!_destroyComponents.empty() || !_destroyNodes.empty()); ++round) {
        auto comps = std::move(_destroyComponents);
        auto nodes = std::move(_destroyNodes);
        _destroyComponents.clear();
        _destroyNodes.clear();
        std::vector<std::unique_ptr<Component>> deadComps;
        // Released nodes are held until the round ends, so a queued child can still reach its
        // queued parent to be released from it.
        std::vector<std::unique_ptr<SceneNode>> deadNodes;
        for (Component* c : comps) {
            if (c->_created && !c->_destroyNotified) {
                // RunDestroyCallbacks tests the same flag, so a component queued both by itself
                // and through its node gets OnDestroyed once.
                c->_destroyNotified = true;
                c->OnDestroyed();
            }
        }
        for (SceneNode* n : nodes) n->RunDestroyCallbacks();
        // Forget dead components in the creation list before their memory goes.
        ForgetDeadComponents();
        std::erase_if(_pendingStart, [](Component* c) { return !c->IsAlive(); });
        for (Component* c : comps)
            if (c->Node())
                if (auto owned = c->Node()->DetachRaw(c)) deadComps.push_back(std::move(owned));
        for (SceneNode* n : nodes) {
            std::unique_ptr<SceneNode> owned;
            if (n->Parent()) owned = n->Parent()->ReleaseChild(n);
            else if (n->GetScene()) owned = n->GetScene()->ReleaseRoot(n);
            if (owned) deadNodes.push_back(std::move(owned));
        }
        deadComps.clear();
        deadNodes.clear();
    }
}

void Engine::SetActiveScene(std::unique_ptr<Scene> scene) {
    std::string oldName = _active ? _active->Name : "";
    if (_active) {
        // Modules hear of the unload while the old scene's nodes are still alive and readable.
        for (auto& [o, m] : _modules) m->SceneUnloading(*_active);
        auto old = std::move(_active);
        // Drop pointers into the old scene before its memory goes.
        old->Visit([](SceneNode& n) { n.MarkDestroyedRecursive(); });
        ForgetDeadComponents();
        std::erase_if(_pendingStart, [](Component* c) { return !c->IsAlive(); });
        old->DestroyAllImmediate();
        // Queued destroys may point into the old scene.
        std::erase_if(_destroyComponents, [&](Component* c) { return c->Node() && c->Node()->GetScene() == old.get(); });
        std::erase_if(_destroyNodes, [&](SceneNode* n) { return n->GetScene() == old.get(); });
    }
    _active = std::move(scene);
    if (!_active) _active = std::make_unique<Scene>("Untitled");
    Time::Mutable().levelLoadGameTime = Time::GameTime();
    // The scene is installed and the load time set beforehand because going live runs OnCreated
    // and OnEnabled, which may create nodes in the active scene. OnStart waits for the next
    // RunPendingStarts.
    _active->SetLive(true);
    for (auto& [o, m] : _modules) m->SceneActivated(*_active);
    ActiveSceneChanged.Invoke(oldName, _active.get());
}

void Engine::KeepAcrossScenes(SceneNode* node) {
    if (!node) return;
    SceneNode* root = node->Root();
    if (root->GetScene() == _persistent.get()) return;
    if (!root->GetScene()) return;
    // The whole tree under the root moves. Its components keep their created and enabled flags, so
    // joining the persistent scene does not repeat those calls.
    auto owned = root->GetScene()->ReleaseRoot(root);
    if (owned) _persistent->AddRoot(std::move(owned));
}

void Engine::SetFocus(bool focused) {
    ForEachLive([&](Component* c) { c->OnFocusChanged(focused); });
}
void Engine::SetPaused(bool paused) {
    ForEachLive([&](Component* c) { c->OnPaused(paused); });
}

std::vector<SceneNode*> Engine::FindNodesWithTag(const std::string& tag, bool includeInactive) const {
    std::vector<SceneNode*> out;
    for (Scene* s : LiveScenes())
        s->Visit([&](SceneNode& n) {
            if (n.Tag == tag && (includeInactive || n.ActiveInHierarchy())) out.push_back(&n);
        });
    return out;
}

SceneNode* Engine::FindNodeWithTag(const std::string& tag) const {
    auto all = FindNodesWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

// The active scene is searched first, so its node wins when both scenes have the same path.
SceneNode* Engine::Find(const std::string& path) const {
    for (Scene* s : LiveScenes())
        if (auto* n = s->FindPath(path)) return n;
    return nullptr;
}

}  // namespace engine
