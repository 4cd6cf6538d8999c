#pragma once
// Event bindings made by scene data. A GameEvent field reads as a list of
//     {"target": "Path/To/Node", "type": "LoadScene", "op": "Load", "arg": "Menu"}
// Each entry becomes a persistent listener (it survives RemoveAllListeners) that calls the named
// operation on the target: the first component of `type` on the node, or the node itself when
// `type` is absent or "SceneNode". Without "arg" the event's own argument is passed when the
// operation takes one of a matching kind. Bindings are resolved after the whole file is built;
// the store below remembers them so a clone can re-bind them to the copy.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/data/CodecContext.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/OpValue.h"

namespace engine {

class TypeInfo;
struct ResolvedOperation;

/// What the binder needs to know about one event type.
struct EventAdapter {
    OpKind ArgKind = OpKind::None;  ///< the event's argument, when it has one the binder can pass
    /// Adds a persistent listener that calls `call` with the event's argument (or null).
    Connection (*Attach)(void* event, std::function<void(const OpValue*)> call) = nullptr;
};

/// One binding made by data.
struct EventBinding {
    Ref<Object> Target;                  ///< a node or a component
    const TypeInfo* TargetType = nullptr;  ///< the registered type the operation is called on
    std::string OpName;
    bool HasArg = false;
    OpValue Arg;  ///< the constant argument when HasArg
};

/// Every binding made from data, by event address, for clones and the debug overlay.
class BindingStore {
public:
    /// Adds the persistent listener to `event` and remembers the binding.
    static void Bind(void* event, const EventAdapter& adapter, Component* owner, EventBinding binding);
    /// Removes the data bindings of an event (an override in a template instance replaces them).
    static void Unbind(void* event);
    /// The data bindings of an event (none once its owner is destroyed).
    static std::vector<EventBinding> BindingsOf(const void* event);
    /// Re-binds the bindings of every event copied in `ctx` to its copy, targets remapped.
    static void Rebind(const CloneContext& ctx);
    /// Forgets bindings whose owner is gone.
    static void Prune();
    static size_t Size();
};

namespace detail {
bool DecodeEventBindings(const Json& j, void* event, const EventAdapter& adapter, DecodeContext& c);
Json EncodeEventBindings(const void* event, EncodeContext& c);
/// Resolves the bindings deferred in `c` (all are checked before any is bound).
bool ResolveBindings(DecodeContext& c);

template <class E, class... Args>
struct EventCodec {
    static const EventAdapter& Adapter() {
        static const EventAdapter a{ArgKind(), &Attach};
        return a;
    }
    static constexpr OpKind ArgKind() {
        if constexpr (sizeof...(Args) == 1) return (OpKindOf<Args>(), ...);
        else return OpKind::None;
    }
    static Connection Attach(void* event, std::function<void(const OpValue*)> call) {
        return static_cast<E*>(event)->AddPersistent([call = std::move(call)](Args... a) {
            if constexpr (sizeof...(Args) == 1) {
                OpValue v = (ToOpValue(a), ...);
                call(&v);
            } else {
                ((void)a, ...);
                call(nullptr);
            }
        });
    }
    static bool Decode(const Json& j, E& v, DecodeContext& c) { return DecodeEventBindings(j, &v, Adapter(), c); }
    static Json Encode(const E& v, EncodeContext& c) { return EncodeEventBindings(&v, c); }
    static void Copy(const E& s, E& d, CloneContext& c) { c.MapEvent(&s, &d); }
    static std::string KindName() { return "event"; }
};
}  // namespace detail

template <class... Args>
struct FieldCodec<GameEvent<Args...>> : detail::EventCodec<GameEvent<Args...>, Args...> {};
template <class... Args>
struct FieldCodec<CallbackList<Args...>> : detail::EventCodec<CallbackList<Args...>, Args...> {};

}  // namespace engine
