#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "engine/scene/Fwd.h"

namespace engine {

using Json = nlohmann::json;
struct EventAdapter;

/// A reference field waiting for the whole file to be built ({"ref": path, "type": name}).
struct PendingRef {
    std::string Location;          ///< "file: /Node: Type.Field", for messages
    SceneNode* From = nullptr;     ///< the node holding the field (for "./" paths)
    std::string Path;
    std::string TypeName;          ///< registered component type, or "" for the field's own type
    bool WantsNode = false;        ///< Ref<SceneNode>
    std::string KindName;          ///< the field's target type, for messages
    std::function<bool(Object*)> Accepts;
    std::function<void(Object*)> Assign;
};

/// An event binding waiting for the whole file to be built.
struct PendingBinding {
    std::string Location;
    SceneNode* From = nullptr;
    Component* Owner = nullptr;
    void* Event = nullptr;  ///< the GameEvent field
    const EventAdapter* Adapter = nullptr;
    Json Entry;              ///< {"target", "type", "op", "arg"}
};

/// State of one file being decoded: where we are (for messages), the first error, and the
/// references and bindings that are resolved once the whole file is built.
class DecodeContext {
public:
    explicit DecodeContext(std::string file = "<memory>") : _file(std::move(file)) {}

    const std::string& File() const { return _file; }
    void SetNode(SceneNode* node, std::string path) {
        _node = node;
        _nodePath = std::move(path);
        _fieldPath.clear();
        _component = nullptr;
    }
    SceneNode* CurrentNode() const { return _node; }
    const std::string& NodePath() const { return _nodePath; }
    /// Starts a field path at a component type ("LoadScene"); "" for node keys.
    void SetComponent(std::string_view typeName, Component* component = nullptr) {
        _fieldPath = std::string(typeName);
        _component = component;
    }
    Component* CurrentComponent() const { return _component; }

    /// Appends ".Name" or "[i]" to the field path for its lifetime.
    class Scope {
    public:
        Scope(DecodeContext& c, std::string_view field) : _c(c), _len(c._fieldPath.size()) {
            if (!c._fieldPath.empty()) c._fieldPath += '.';
            c._fieldPath += field;
        }
        Scope(DecodeContext& c, size_t index) : _c(c), _len(c._fieldPath.size()) {
            // Appended piece by piece: no temporary string, and GCC 12's -Wrestrict false positive
            // on a literal + std::string&& concatenation stays out of Release builds.
            c._fieldPath += '[';
            c._fieldPath += std::to_string(index);
            c._fieldPath += ']';
        }
        ~Scope() {
            if (_c._fieldPath.size() > _len) _c._fieldPath.resize(_len);
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        DecodeContext& _c;
        size_t _len;
    };
    Scope Field(std::string_view name) { return Scope(*this, name); }
    Scope Index(size_t i) { return Scope(*this, i); }

    /// "file: /Node/Path: Type.Field[2]" (parts that are not set are left out).
    std::string Location() const;
    /// Records the first error as "<location>: message"; always returns false.
    bool Fail(std::string_view message);
    /// Records an error without adding the location (nested file errors, resolved references).
    bool FailRaw(std::string message);
    /// "expected <what>, got <json type>".
    bool TypeMismatch(std::string_view expected, const Json& got);
    bool Failed() const { return !_error.empty(); }
    const std::string& Error() const { return _error; }

    void DeferRef(PendingRef r) { _refs.push_back(std::move(r)); }
    void DeferBinding(PendingBinding b) { _bindings.push_back(std::move(b)); }
    std::vector<PendingRef>& Refs() { return _refs; }
    std::vector<PendingBinding>& Bindings() { return _bindings; }

    /// Finds a path written in this file. Set by the builder: scene files start at a root node
    /// name, template files at the template root. "./" and "../" start at `from`.
    std::function<SceneNode*(std::string_view)> FindFromRoot;
    SceneNode* ResolvePath(std::string_view path, SceneNode* from) const;

    /// Resolves every deferred reference; false (with the message) at the first that fails.
    bool ResolveRefs();

    /// Name of a JSON value's type for messages ("number", "string", ...).
    static std::string JsonTypeName(const Json& j);

private:
    std::string _file;
    SceneNode* _node = nullptr;
    Component* _component = nullptr;
    std::string _nodePath;
    std::string _fieldPath;
    std::string _error;
    std::vector<PendingRef> _refs;
    std::vector<PendingBinding> _bindings;
};

/// Writing fields back to JSON (round trips, the debug overlay).
class EncodeContext {
public:
    /// With a root, node paths are written relative to it (template files); without, from the
    /// scene's top ("Root/Child").
    explicit EncodeContext(const SceneNode* root = nullptr) : _root(root) {}
    std::string PathOf(const SceneNode* node) const;

private:
    const SceneNode* _root;
};

/// One deep copy: originals mapped to their copies, and the events copied (to re-bind them).
class CloneContext {
public:
    void Map(const Object* original, Object* copy) { _objects[original] = copy; }
    /// The copy of an object inside the copied tree, else the object itself (outside references stay).
    Object* RemapObject(Object* o) const {
        if (!o) return nullptr;
        auto it = _objects.find(o);
        return it == _objects.end() ? o : it->second;
    }
    template <class T>
    T* Remap(T* p) const {
        if (!p) return nullptr;
        Object* m = RemapObject(p);
        return m == p ? p : dynamic_cast<T*>(m);
    }
    struct CopiedEvent {
        const void* Original;
        void* Copy;
        Component* Owner;  ///< the component holding the copy
    };
    /// The component whose fields are being copied (set by the cloner).
    Component* CurrentOwner = nullptr;
    void MapEvent(const void* original, void* copy) { _events.push_back({original, copy, CurrentOwner}); }
    const std::vector<CopiedEvent>& Events() const { return _events; }

private:
    std::unordered_map<const Object*, Object*> _objects;
    std::vector<CopiedEvent> _events;
};

}  // namespace engine
