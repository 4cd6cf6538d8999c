/*
 * Connects events to named operations on nodes and components as described in data, and remembers
 * each binding so it can be written back or copied. Decoding only checks the shape of the entries
 * and queues them; ResolveBindings later finds the targets and operations and calls
 * BindingStore::Bind. The store is keyed by the event's address, and the weak Owner in each record
 * tells whether that address still belongs to the same component. After a deep copy, Rebind
 * repeats the original's bindings on the copied events.
 */
#include "engine/data/EventBinding.h"

#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/data/TypeRegistry.h"

namespace engine {
namespace {

// Bindings and Connections grow together in Bind, so equal indexes belong to the same binding.
// Once Owner reads as empty the record is stale and its event must not be touched.
struct Record {
    Ref<Component> Owner;
    const EventAdapter* Adapter = nullptr;
    std::vector<EventBinding> Bindings;
    std::vector<Connection> Connections;
};

struct Store {
    std::unordered_map<const void*, Record> records;
    size_t pruneAt = 256;
};
Store& S() {
    static Store s;
    return s;
}

std::string TargetName(const EventBinding& b) { return (b.TargetType ? b.TargetType->Name() : "?") + "." + b.OpName; }

// Gives an empty connection when the type or operation is unknown; the binding is still recorded
// by Bind.
Connection Attach(void* event, const EventAdapter& adapter, const EventBinding& binding) {
    const ResolvedOperation* op = binding.TargetType ? binding.TargetType->FindOperation(binding.OpName) : nullptr;
    if (!op) return {};
    // Captured by value together with the binding, so the listener does not depend on this call's
    // locals.
    ResolvedOperation resolved = *op;
    return adapter.Attach(event, [binding, resolved](const OpValue* eventArg) {
        // Looked up on every call, because the target may be destroyed while the event lives on.
        Object* target = binding.Target.Get();
        if (!target) {
            Log::Warning("Event binding: the target of " + TargetName(binding) + " is gone");
            return;
        }
        void* self = binding.TargetType->Cast(target);
        if (!self) return;
        // A constant from the data wins over the event's own argument; with neither, the operation
        // gets an empty OpValue.
        resolved.Invoke(self, binding.HasArg ? binding.Arg : (eventArg ? *eventArg : OpValue{}));
    });
}

/// The constant argument as the operation's kind; "" or the error.
std::string DecodeArg(const Json& j, OpKind kind, OpValue& out) {
    auto mismatch = [&](const char* expected) {
        return std::string("expected ") + expected + ", got " + DecodeContext::JsonTypeName(j);
    };
    switch (kind) {
        case OpKind::Bool:
            if (!j.is_boolean()) return mismatch("boolean");
            out = j.get<bool>();
            return "";
        case OpKind::Int:
            // Only JSON integers pass, so 2.5 and even 2.0 are refused here, while the float and
            // double cases also take 2.
            if (!j.is_number_integer()) return mismatch("integer");
            out = j.get<int>();
            return "";
        case OpKind::Float:
            if (!j.is_number()) return mismatch("number");
            out = j.get<float>();
            return "";
        case OpKind::Double:
            if (!j.is_number()) return mismatch("number");
            out = j.get<double>();
            return "";
        case OpKind::String:
            if (!j.is_string()) return mismatch("string");
            out = j.get<std::string>();
            return "";
        case OpKind::None: break;
    }
    return "takes no argument";
}

Json EncodeArg(const OpValue& v) {
    return std::visit(
        [](const auto& x) -> Json {
            // An empty value becomes JSON null; it needs its own branch because monostate has no
            // JSON conversion.
            if constexpr (std::is_same_v<std::decay_t<decltype(x)>, std::monostate>) return Json();
            else return Json(x);
        },
        v);
}

}  // namespace

const char* OpKindName(OpKind kind) {
    switch (kind) {
        case OpKind::None: return "nothing";
        case OpKind::Bool: return "bool";
        case OpKind::Int: return "int";
        case OpKind::Float: return "float";
        case OpKind::Double: return "double";
        case OpKind::String: return "string";
    }
    return "?";
}

// Int, float and double convert to each other, while bool and string match only themselves. None
// converts to nothing, not even to None, so an event without an argument cannot feed an operation
// that needs one.
bool OpKindConverts(OpKind from, OpKind to) {
    auto numeric = [](OpKind k) { return k == OpKind::Int || k == OpKind::Float || k == OpKind::Double; };
    return from != OpKind::None && (from == to || (numeric(from) && numeric(to)));
}

void BindingStore::Bind(void* event, const EventAdapter& adapter, Component* owner, EventBinding binding) {
    auto& s = S();
    // Stale records are swept only when the map reaches the threshold, which is then set to twice
    // the survivors: 300 left gives 600, 100 left gives 256. This keeps the full scan rare as the
    // map grows. It must happen before the reference into the map is taken below.
    if (s.records.size() >= s.pruneAt) {
        Prune();
        s.pruneAt = std::max<size_t>(256, s.records.size() * 2);
    }
    Record& r = s.records[event];
    if (!r.Owner || r.Owner.Get() != owner) r = Record{};  // a stale record at a reused address
    r.Owner.Reset(owner);
    r.Adapter = &adapter;
    r.Connections.push_back(Attach(event, adapter, binding));
    r.Bindings.push_back(std::move(binding));
}

void BindingStore::Unbind(void* event) {
    auto& s = S();
    auto it = s.records.find(event);
    if (it == s.records.end()) return;
    // The event is a field of its owner, so once the owner is gone the connections are dropped
    // without calling Disconnect.
    if (it->second.Owner)
        for (Connection& c : it->second.Connections) c.Disconnect();
    s.records.erase(it);
}

std::vector<EventBinding> BindingStore::BindingsOf(const void* event) {
    auto& s = S();
    auto it = s.records.find(event);
    if (it == s.records.end()) return {};
    // A stale record is erased here too, so that a new event at the same address does not report
    // old bindings.
    if (!it->second.Owner) {
        s.records.erase(it);
        return {};
    }
    return it->second.Bindings;
}

void BindingStore::Rebind(const CloneContext& ctx) {
    auto& s = S();
    for (const CloneContext::CopiedEvent& e : ctx.Events()) {
        auto it = s.records.find(e.Original);
        // Events without recorded bindings, with a dead owner, or copied outside a component are
        // skipped.
        if (it == s.records.end() || !it->second.Owner || !e.Owner) continue;
        Record copy = it->second;  // Bind may rehash the map
        for (EventBinding b : copy.Bindings) {
            // A target inside the copied tree becomes its copy, while one outside stays shared
            // with the original. A target that is already gone stays empty.
            b.Target.Reset(ctx.RemapObject(b.Target.Get()));
            Bind(e.Copy, *copy.Adapter, e.Owner, std::move(b));
        }
    }
}

void BindingStore::Prune() {
    std::erase_if(S().records, [](auto& kv) { return !kv.second.Owner; });
}

// Includes stale records that have not been removed yet.
size_t BindingStore::Size() { return S().records.size(); }

namespace detail {

bool DecodeEventBindings(const Json& j, void* event, const EventAdapter& adapter, DecodeContext& c) {
    // Checked before Unbind, so a value of the wrong type leaves the present bindings in place,
    // whereas null clears them.
    if (!j.is_null() && !j.is_array()) return c.TypeMismatch("list of bindings", j);
    BindingStore::Unbind(event);  // data replaces data (template instance overrides)
    if (j.is_null()) return true;
    for (size_t i = 0; i < j.size(); ++i) {
        auto scope = c.Index(i);
        const Json& b = j[i];
        if (!b.is_object()) return c.TypeMismatch("binding {\"target\", \"type\", \"op\", \"arg\"}", b);
        for (auto it = b.begin(); it != b.end(); ++it) {
            const std::string& k = it.key();
            // The type of "arg" depends on the operation, which is known only in ResolveBindings.
            if (k == "arg") continue;
            if (k != "target" && k != "type" && k != "op") return c.Fail("unknown key \"" + k + "\" in binding");
            if (!it.value().is_string()) {
                auto s = c.Field(k);
                return c.TypeMismatch("string", it.value());
            }
        }
        if (!b.contains("target")) return c.Fail("binding needs \"target\"");
        if (!b.contains("op")) return c.Fail("binding needs \"op\"");
        PendingBinding p;
        // Taken now, while the index scope is open, so later errors can still point at an entry
        // such as "[2]".
        p.Location = c.Location();
        p.From = c.CurrentNode();
        p.Owner = c.CurrentComponent();
        p.Event = event;
        p.Adapter = &adapter;
        p.Entry = b;
        c.DeferBinding(std::move(p));
    }
    return true;
}

Json EncodeEventBindings(const void* event, EncodeContext& c) {
    Json out = Json::array();
    for (const EventBinding& b : BindingStore::BindingsOf(event)) {
        Object* t = b.Target.Get();
        const SceneNode* node = dynamic_cast<const SceneNode*>(t);
        if (!node)
            if (auto* comp = dynamic_cast<const Component*>(t)) node = comp->Node();
        Json e{{"target", c.PathOf(node)}, {"op", b.OpName}};
        // Left out for node targets, since ResolveBindings reads a missing "type" as SceneNode.
        if (b.TargetType && b.TargetType->Category() == TypeCategory::Component) e["type"] = b.TargetType->Name();
        if (b.HasArg) e["arg"] = EncodeArg(b.Arg);
        out.push_back(std::move(e));
    }
    return out;
}

// Works in two passes: every entry is checked first and bound only when all are good, so a failure
// attaches nothing. The targets must already be built, as both paths and components are looked up
// here.
bool ResolveBindings(DecodeContext& c) {
    struct Ready {
        // Points into the context's queue, which must stay unchanged until the binding loop is
        // done.
        const PendingBinding* Pending;
        EventBinding Binding;
    };
    std::vector<Ready> ready;
    for (const PendingBinding& p : c.Bindings()) {
        auto fail = [&](const std::string& msg) { return c.FailRaw(p.Location + ": " + msg); };
        const std::string target = p.Entry["target"].get<std::string>();
        const std::string typeName = p.Entry.contains("type") ? p.Entry["type"].get<std::string>() : "SceneNode";
        const std::string opName = p.Entry["op"].get<std::string>();
        SceneNode* node = c.ResolvePath(target, p.From);
        if (!node) return fail("no node at \"" + target + "\"");
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type || (type->Category() != TypeCategory::Component && type->Category() != TypeCategory::Node))
            return fail("unknown type \"" + typeName + "\"");
        EventBinding b;
        b.TargetType = type;
        b.OpName = opName;
        if (type->Type() == std::type_index(typeid(SceneNode))) {
            b.Target.Reset(node);
        } else {
            // With several live components of the type on the node, the first one is bound.
            for (auto& comp : node->Components())
                if (comp->IsAlive() && type->IsInstance(comp.get())) {
                    b.Target.Reset(comp.get());
                    break;
                }
            if (!b.Target) return fail("node \"" + target + "\" has no " + typeName);
        }
        const ResolvedOperation* op = type->FindOperation(opName);
        if (!op) return fail(typeName + " has no operation \"" + opName + "\"");
        const OpKind want = op->Info->Arg;
        // Without "arg" the event must supply a convertible value: a float event can drive an int
        // operation, but a string event cannot, and then "arg" is required. An operation that
        // takes nothing accepts any event.
        if (p.Entry.contains("arg")) {
            if (want == OpKind::None) return fail(typeName + "." + opName + " takes no argument");
            if (std::string error = DecodeArg(p.Entry["arg"], want, b.Arg); !error.empty()) return fail("arg: " + error);
            b.HasArg = true;
        } else if (want != OpKind::None && !OpKindConverts(p.Adapter->ArgKind, want)) {
            return fail(typeName + "." + opName + " needs an argument of type " + OpKindName(want));
        }
        ready.push_back({&p, std::move(b)});
    }
    // Binds in file order, which EncodeEventBindings also keeps when writing the list back.
    for (Ready& r : ready) BindingStore::Bind(r.Pending->Event, *r.Pending->Adapter, r.Pending->Owner, std::move(r.Binding));
    c.Bindings().clear();
    return true;
}

}  // namespace detail
}  // namespace engine
