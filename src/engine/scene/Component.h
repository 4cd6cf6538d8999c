#pragma once
#include <string>

#include "engine/core/Object.h"
#include "engine/scene/Fwd.h"

namespace engine {

/// Base of everything attached to a node. Lifecycle calls are virtual and empty by default;
/// the engine calls them in the frame order of docs/FrameOrder.md.
class Component : public Object {
public:
    ~Component() override;

    SceneNode* Node() const { return _node; }
    /// The component's own enabled flag (separate from its node's activity).
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    /// Enabled, alive, and its node active in the scene.
    bool IsActiveAndEnabled() const;

    // Lifecycle calls.
    virtual void OnCreated() {}
    virtual void OnEnabled() {}
    virtual void OnStart() {}
    virtual void OnPhysicsStep() {}
    virtual void OnFrame() {}
    virtual void OnAfterFrame() {}
    virtual void OnContactEnter(const Collision&) {}
    virtual void OnContactStay(const Collision&) {}
    virtual void OnContactExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnDisabled() {}
    virtual void OnDestroyed() {}
    virtual void OnFocusChanged(bool) {}
    virtual void OnPaused(bool) {}
    /// A joint on this node broke (engine notice).
    virtual void OnJointBroken(float /*breakForce*/) {}

    /// Whether the per-frame passes need this component (scripts say yes; plain data components no).
    virtual bool WantsFrameCalls() const { return true; }

    bool IsCreated() const { return _created; }
    bool IsStarted() const { return _started; }

private:
    friend class SceneNode;
    friend class Engine;
    SceneNode* _node = nullptr;
    bool _enabled = true;
    bool _created = false;
    bool _enabledNotified = false;  // OnEnabled has run without a matching OnDisabled
    bool _started = false;
    bool _startQueued = false;
    bool _destroyNotified = false;
};

}  // namespace engine
