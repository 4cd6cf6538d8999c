#pragma once
#include <cstdint>
#include <string>
#include <type_traits>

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

    /// Which contact calls this component's type overrides (ContactEnterCall | ...); delivery skips the
    /// others, and a pair nobody on either node listens to costs no Collision. Components built
    /// without their type known (see MarkContactCalls) take them all.
    uint8_t ContactCalls() const { return _contactCalls; }
    static constexpr uint8_t ContactEnterCall = 1, ContactStayCall = 2, ContactExitCall = 4;

    bool IsCreated() const { return _created; }
    bool IsStarted() const { return _started; }

private:
    friend class SceneNode;
    friend class Engine;
    template <class T>
    friend void MarkContactCalls(T& c);
    SceneNode* _node = nullptr;
    uint8_t _contactCalls = ContactEnterCall | ContactStayCall | ContactExitCall;
    bool _enabled = true;
    bool _created = false;
    bool _enabledNotified = false;  // OnEnabled has run without a matching OnDisabled
    bool _started = false;
    bool _startQueued = false;
    bool _destroyNotified = false;
};

namespace detail {
// True when T's `name` is still Component's own (nothing between T and Component overrides it).
// A member T made private or protected reads as overridden.
#define WP_INHERITS_COMPONENT_CALL(name)                                                              \
    template <class T>                                                                                \
    constexpr bool Inherits##name() {                                                                 \
        if constexpr (requires { &T::name; })                                                         \
            return std::is_same_v<decltype(&T::name), void (Component::*)(const Collision&)>;         \
        else                                                                                          \
            return false;                                                                             \
    }
WP_INHERITS_COMPONENT_CALL(OnContactEnter)
WP_INHERITS_COMPONENT_CALL(OnContactStay)
WP_INHERITS_COMPONENT_CALL(OnContactExit)
#undef WP_INHERITS_COMPONENT_CALL
}  // namespace detail

/// Records which contact calls T overrides; called where components are built with their type known.
template <class T>
void MarkContactCalls(T& c) {
    static_assert(std::is_base_of_v<Component, T>);
    uint8_t calls = 0;
    if (!detail::InheritsOnContactEnter<T>()) calls |= Component::ContactEnterCall;
    if (!detail::InheritsOnContactStay<T>()) calls |= Component::ContactStayCall;
    if (!detail::InheritsOnContactExit<T>()) calls |= Component::ContactExitCall;
    static_cast<Component&>(c)._contactCalls = calls;
}

}  // namespace engine
