/*
 * Turns a parsed JSON document into a tree of scene nodes, in slices, so a caller can spread the
 * work. Step drives the phases: Start validates the document and queues the roots, BuildOne builds
 * one queued node and queues its children, and once the queue is empty references and bindings are
 * resolved. The queue, the id map and the error state in _ctx are shared by these steps. Queued
 * jobs point into _doc and at nodes already built, so neither may change address while jobs
 * remain. Errors are recorded in _ctx; a false return only stops the work.
 */
#include "engine/data/SceneBuilder.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "engine/data/AssetDatabase.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Layers.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TypeRegistry.h"

namespace engine {
namespace {

bool IsComment(const std::string& key) { return key.starts_with("//"); }

struct NodeTally {
    size_t Nodes = 0;
    int Depth = 0;  // 1: roots only
};

// Walks "children" with an explicit stack: the file decides how deep the tree goes, not the C++ stack.
NodeTally CountNodes(const Json& roots) {
    NodeTally c;
    std::vector<std::pair<const Json*, int>> lists{{&roots, 1}};
    while (!lists.empty()) {
        auto [list, depth] = lists.back();
        lists.pop_back();
        // A "children" value of the wrong type is passed over here; PushChildren reports it later
        // with the node's path.
        if (!list->is_array()) continue;
        // An empty list adds no level: a root with "children": [] still counts as depth 1.
        c.Depth = std::max(c.Depth, list->empty() ? c.Depth : depth);
        for (const Json& e : *list) {
            ++c.Nodes;
            if (e.is_object())
                if (auto it = e.find("children"); it != e.end()) lists.push_back({&*it, depth + 1});
        }
    }
    return c;
}

// Levels of a built tree (1 for a lone node).
int TreeDepth(const SceneNode& root) {
    int deepest = 0;
    std::vector<std::pair<const SceneNode*, int>> stack{{&root, 1}};
    while (!stack.empty()) {
        auto [n, depth] = stack.back();
        stack.pop_back();
        deepest = std::max(deepest, depth);
        for (const SceneNode* c : n->Children()) stack.push_back({c, depth + 1});
    }
    return deepest;
}

}  // namespace

SceneBuilder::SceneBuilder(std::string fileLabel, Json document, Mode mode)
    : _file(fileLabel), _doc(std::move(document)), _mode(mode), _ctx(std::move(fileLabel)) {
    // The callback holds this, so the builder must stay at one address; the deleted copy
    // operations also rule out moves.
    _ctx.FindFromRoot = [this](std::string_view p) { return FindFromRoot(p); };
}

SceneBuilder::~SceneBuilder() = default;

// For errors about the file as a whole: drops the node left in the context by earlier work before
// recording the message.
bool SceneBuilder::Fail(const std::string& message) {
    _ctx.SetNode(nullptr, "");
    return _ctx.Fail(message);
}

float SceneBuilder::Progress() const {
    // The total is 0 before Start has counted and also for an empty "nodes" list, so Done() tells
    // the two apart and the division is avoided.
    if (_total == 0) return Done() ? 1.0f : 0.0f;
    return static_cast<float>(_built) / static_cast<float>(_total);
}

std::vector<std::unique_ptr<SceneNode>> SceneBuilder::TakeRoots() {
    if (!Done() || Failed()) return {};
    // The move empties _roots, so ownership is handed over once and a second call returns an empty
    // list.
    return std::move(_roots);
}

bool SceneBuilder::Start() {
    if (!_doc.is_object()) return Fail("expected an object {\"nodes\": [...]}, got " + DecodeContext::JsonTypeName(_doc));
    for (auto it = _doc.begin(); it != _doc.end(); ++it)
        if (it.key() != "nodes" && !IsComment(it.key())) return Fail("unknown top-level key \"" + it.key() + "\"");
    auto nodes = _doc.find("nodes");
    if (nodes == _doc.end()) return Fail("missing \"nodes\"");
    if (!nodes->is_array()) return Fail("\"nodes\": expected array, got " + DecodeContext::JsonTypeName(*nodes));
    if (_mode == Mode::Template && nodes->size() != 1)
        return Fail("a template file has exactly one root node, found " + std::to_string(nodes->size()));
    NodeTally count = CountNodes(*nodes);
    // Checked before any node is built. Only this file's own nesting is known here; levels added
    // by templates are checked in BuildOne.
    if (count.Depth > MaxNodeDepth)
        return Fail("nodes are nested " + std::to_string(count.Depth) + " levels deep; at most " +
                    std::to_string(MaxNodeDepth) + " are allowed");
    _total = count.Nodes;
    // Pushed in reverse because jobs are taken from the back. For roots [A, B], B goes in first
    // and A is popped first; A's children then land above B, so A's whole subtree is built before
    // B.
    for (size_t i = nodes->size(); i-- > 0;) _jobs.push_back({&(*nodes)[i], nullptr, "", 1});
    _phase = Phase::Nodes;
    return true;
}

// Each call builds at most nodeBudget nodes, and the call that empties the queue also resolves
// references. Five nodes with a budget of 2 take three calls: 2, 2, then 1 plus the resolve phase.
// Calls after the end return true and do nothing.
bool SceneBuilder::Step(int nodeBudget) {
    if (_phase == Phase::Done) return true;
    try {
        if (_phase == Phase::Start) Start();
        while (!Failed() && _phase == Phase::Nodes && nodeBudget-- > 0 && !_jobs.empty()) {
            Job job = std::move(_jobs.back());
            _jobs.pop_back();
            if (BuildOne(job)) ++_built;
        }
        if (!Failed() && _phase == Phase::Nodes && _jobs.empty()) _phase = Phase::Resolve;
        if (!Failed() && _phase == Phase::Resolve) {
            _ctx.SetNode(nullptr, "");
            // Waits until all nodes exist, since a reference may name a node that comes later in
            // the file. Bindings are attempted only when the references resolved.
            if (_ctx.ResolveRefs() && detail::ResolveBindings(_ctx)) _phase = Phase::Done;
        }
    } catch (const std::exception& e) {
        // An exception thrown while building becomes an ordinary failure, so it goes through the
        // same cleanup below.
        Fail(std::string("internal error: ") + e.what());
    }
    if (Failed()) {
        // Jobs hold raw pointers to parent nodes, so they go together with the roots that own
        // those nodes. Done is set on failure too; callers have to look at Failed() to tell the
        // outcomes apart.
        _jobs.clear();
        _roots.clear();
        _phase = Phase::Done;
    }
    return Done();
}

void SceneBuilder::Attach(std::unique_ptr<SceneNode> node, SceneNode* parent) {
    if (parent) parent->AdoptChild(std::move(node));
    else _roots.push_back(std::move(node));
}

// Builds one node without its children, which are queued for later. The order matters: the name is
// settled first because error paths use it, then come node keys, components, overrides and finally
// the children.
bool SceneBuilder::BuildOne(const Job& job) {
    const Json& j = *job.Node;
    // The node has no name yet, so errors up to SetNode below are located at the parent's path.
    _ctx.SetNode(nullptr, job.ParentPath);
    if (!j.is_object()) return _ctx.TypeMismatch("node object", j);

    std::string name = "Node";
    if (auto it = j.find("name"); it != j.end()) {
        auto s = _ctx.Field("name");
        if (!it->is_string()) return _ctx.TypeMismatch("string", *it);
        name = it->get<std::string>();
    }

    std::unique_ptr<SceneNode> owned;
    bool instance = false;
    if (auto t = j.find("template"); t != j.end()) {
        instance = true;
        if (!t->is_string()) {
            auto s = _ctx.Field("template");
            return _ctx.TypeMismatch("template name string", *t);
        }
        const std::string key = t->get<std::string>();
        auto tmpl = SceneLoader::LoadTemplate(key);
        if (!tmpl) {
            // Names the node as it would have been called: its own "name" if given, otherwise the
            // file part of the key, "Car" for "templates/Car".
            _ctx.SetNode(nullptr, job.ParentPath + "/" + (j.contains("name") ? name : SceneLoader::NameFromPath(key)));
            return _ctx.Fail("template \"" + key + "\": " + tmpl.Error());
        }
        // Templates each within the limit could still stack up past it.
        if (int levels = job.Depth - 1 + TreeDepth(*tmpl.Value()); levels > MaxNodeDepth) {
            _ctx.SetNode(nullptr, job.ParentPath);
            return _ctx.Fail("template \"" + key + "\" makes the tree " + std::to_string(levels) +
                             " levels deep; at most " + std::to_string(MaxNodeDepth) + " are allowed");
        }
        // The loaded template is shared with other users, so the instance works on its own copy
        // and patches never reach the original.
        owned = CloneTree(*tmpl.Value());
        if (!j.contains("name")) name = owned->Name;
    } else {
        owned = std::make_unique<SceneNode>(name);
    }

    SceneNode& node = *owned;
    const std::string path = job.ParentPath + "/" + name;
    _ctx.SetNode(&node, path);
    if (!ApplyNodeKeys(node, j, instance)) return false;
    // Only ownership moves; the node keeps its address, so the reference node stays valid for the
    // steps below.
    Attach(std::move(owned), job.Parent);
    if (auto c = j.find("components"); c != j.end())
        if (!AddComponents(node, *c, instance)) return false;
    // Runs before the node's extra children are built, so override paths can reach only nodes that
    // came from the template.
    if (instance)
        if (auto o = j.find("overrides"); o != j.end())
            if (!ApplyOverrides(node, *o, path)) return false;
    return PushChildren(node, j, path, job.Depth + 1);
}

// Applies the keys that belong to the node itself and rejects unknown ones, so a misspelt key
// fails the load. With instance false, "template" and "overrides" count as unknown as well.
bool SceneBuilder::ApplyNodeKeys(SceneNode& node, const Json& j, bool instance) {
    _ctx.SetComponent("");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        // Components and children are left to the callers, which handle them after the node keys.
        if (IsComment(k) || k == "components" || k == "children") continue;
        auto scope = _ctx.Field(k);
        if (k == "name") {
            if (!v.is_string()) return _ctx.TypeMismatch("string", v);
            node.Name = v.get<std::string>();
        } else if (k == "tag") {
            if (!v.is_string()) return _ctx.TypeMismatch("string", v);
            node.Tag = v.get<std::string>();
        } else if (k == "layer") {
            if (v.is_string()) {
                int layer = Layers::NameToLayer(v.get<std::string>());
                if (layer < 0) return _ctx.Fail("unknown layer name \"" + v.get<std::string>() + "\"");
                node.Layer = layer;
            } else if (v.is_number_integer()) {
                int layer = v.get<int>();
                if (layer < 0 || layer >= Layers::Count) return _ctx.Fail("layer " + std::to_string(layer) + " is out of range 0..31");
                node.Layer = layer;
            } else {
                return _ctx.TypeMismatch("layer number or name", v);
            }
        } else if (k == "active") {
            if (!v.is_boolean()) return _ctx.TypeMismatch("boolean", v);
            node.SetActive(v.get<bool>());
        } else if (k == "position" || k == "scale") {
            Vec3 p{0};
            if (!detail::Decode(v, p, _ctx)) return false;
            if (k == "position") node.SetLocalPosition(p);
            else node.SetLocalScale(p);
        } else if (k == "rotation") {
            Quat q{1, 0, 0, 0};
            if (!detail::Decode(v, q, _ctx)) return false;
            node.SetLocalRotation(q);
        } else if (k == "id") {
            if (!v.is_string()) return _ctx.TypeMismatch("string", v);
            // emplace keeps the first entry and reports the duplicate. The map belongs to this
            // builder, so ids inside a template file, which has its own builder, neither clash
            // with these nor can be found through them.
            if (!_ids.emplace(v.get<std::string>(), &node).second)
                return _ctx.Fail("id \"" + v.get<std::string>() + "\" is used twice in the file");
        } else if (instance && (k == "template" || k == "overrides")) {
            continue;
        } else {
            return _ctx.Fail("unknown node key");
        }
    }
    return true;
}

// Without patch, each entry creates a component, so two entries of one type give two components.
// With patch, an entry changes the first live match and creates one only if there is none; two
// entries of one type then both land on the same component.
bool SceneBuilder::AddComponents(SceneNode& node, const Json& list, bool patch) {
    _ctx.SetComponent("");
    if (!list.is_array()) {
        auto s = _ctx.Field("components");
        return _ctx.TypeMismatch("list of components", list);
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& cj = list[i];
        _ctx.SetComponent("");
        auto t = cj.is_object() ? cj.find("type") : cj.end();
        // Both cases are reported under components[i], since there is no type name yet to identify
        // the entry.
        if (!cj.is_object() || t == cj.end() || !t->is_string()) {
            auto s = _ctx.Field("components");
            auto si = _ctx.Index(i);
            if (!cj.is_object()) return _ctx.TypeMismatch("component object", cj);
            return _ctx.Fail("a component needs \"type\" (a type name string)");
        }
        const std::string typeName = t->get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type || !type->IsComponent()) return _ctx.Fail("unknown component type \"" + typeName + "\"");
        Component* comp = nullptr;
        if (patch)
            for (auto& c : node.Components())
                if (c->IsAlive() && type->IsInstance(c.get())) {
                    comp = c.get();
                    break;
                }
        if (!comp) {
            if (!type->CanCreate()) return _ctx.Fail("component type \"" + typeName + "\" cannot be created");
            comp = node.Attach(type->Create());
        }
        _ctx.SetComponent(typeName, comp);
        if (auto e = cj.find("enabled"); e != cj.end()) {
            auto s = _ctx.Field("enabled");
            if (!e->is_boolean()) return _ctx.TypeMismatch("boolean", *e);
            comp->SetEnabled(e->get<bool>());
        }
        // Passes along the two keys already handled here, as they are not fields of the type.
        if (!TypeRegistry::DecodeFields(*type, type->Cast(comp), cj, _ctx, {"type", "enabled"})) return false;
    }
    _ctx.SetComponent("");
    return true;
}

// Applies the entries in list order, so when two of them set the same key of one node, the later
// one wins.
bool SceneBuilder::ApplyOverrides(SceneNode& root, const Json& list, const std::string& path) {
    _ctx.SetComponent("");
    if (!list.is_array()) {
        auto s = _ctx.Field("overrides");
        return _ctx.TypeMismatch("list of overrides", list);
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& o = list[i];
        _ctx.SetNode(&root, path);
        SceneNode* target = nullptr;
        std::string sub;
        Json keys;
        {
            // The inner block ends these two scopes before the node keys are applied, so errors
            // there are located at the target node and not at overrides[i].
            auto s = _ctx.Field("overrides");
            auto si = _ctx.Index(i);
            if (!o.is_object()) return _ctx.TypeMismatch("override object {\"path\": ..}", o);
            auto p = o.find("path");
            if (p == o.end() || !p->is_string()) return _ctx.Fail("an override needs \"path\" (a path below the instance)");
            sub = p->get<std::string>();
            target = sub.empty() ? &root : root.FindPath(sub);
            if (!target) return _ctx.Fail("no node at \"" + sub + "\" in the instance");
            // Works on a copy because "path" has to be removed: ApplyNodeKeys would reject it as
            // an unknown key.
            keys = o;
            keys.erase("path");
            // ApplyNodeKeys would skip "children" without an error and would register an "id", so
            // these are refused here.
            if (keys.contains("children") || keys.contains("template") || keys.contains("id"))
                return _ctx.Fail("an override may set node keys and components only");
        }
        _ctx.SetNode(target, path + (sub.empty() ? "" : "/" + sub));
        if (!ApplyNodeKeys(*target, keys, false)) return false;
        if (auto c = keys.find("components"); c != keys.end())
            if (!AddComponents(*target, *c, true)) return false;
    }
    return true;
}

bool SceneBuilder::PushChildren(SceneNode& node, const Json& j, const std::string& path, int depth) {
    auto c = j.find("children");
    if (c == j.end()) return true;
    if (!c->is_array()) {
        _ctx.SetComponent("");
        auto s = _ctx.Field("children");
        return _ctx.TypeMismatch("list of nodes", *c);
    }
    // Reversed for the same reason as the roots in Start. An instance's extra children are adopted
    // when their jobs run, after the template's own are in place.
    for (size_t i = c->size(); i-- > 0;) _jobs.push_back({&(*c)[i], &node, path, depth});
    return true;
}

SceneNode* SceneBuilder::FindFromRoot(std::string_view path) const {
    if (path.starts_with("#")) {
        auto it = _ids.find(std::string(path.substr(1)));
        return it == _ids.end() ? nullptr : it->second;
    }
    while (path.starts_with("/")) path.remove_prefix(1);
    if (_mode == Mode::Template) {
        if (_roots.empty()) return nullptr;
        SceneNode* root = _roots.front().get();
        // Looked up below the root first, so for "Car/Body" a child named Car takes precedence
        // over the root's own name.
        if (SceneNode* n = root->FindPath(path)) return n;
        // Also accept paths that start with the root's own name ("Car/Body").
        size_t slash = path.find('/');
        // Without a slash, substr(0, npos) is the whole path, so "Car" alone yields the root.
        if (path.substr(0, slash) == root->Name)
            return slash == std::string_view::npos ? root : root->FindPath(path.substr(slash + 1));
        return nullptr;
    }
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    // The first live root with the name decides: if the rest of the path is not found below it,
    // later roots of the same name are not tried.
    for (auto& r : _roots)
        if (r->IsAlive() && r->Name == first)
            return slash == std::string_view::npos ? r.get() : r->FindPath(path.substr(slash + 1));
    return nullptr;
}

}  // namespace engine
