/*
 * Turns decode positions into error messages and node paths into pointers, and writes nodes back
 * as paths. While a file is decoded, its reference fields are queued with the location they came
 * from; once all nodes exist, ResolveRefs looks each one up and hands the object to its Assign
 * callback. The first error recorded is kept and later ones are dropped, so callers can return
 * false up the stack without overwriting the cause.
 */
#include "engine/data/CodecContext.h"

#include "engine/data/TypeRegistry.h"
#include "engine/scene/SceneNode.h"

namespace engine {

std::string DecodeContext::Location() const {
    std::string out = _file;
    if (!_nodePath.empty()) out += ": " + _nodePath;
    if (!_fieldPath.empty()) out += ": " + _fieldPath;
    return out;
}

bool DecodeContext::Fail(std::string_view message) {
    if (_error.empty()) _error = Location() + ": " + std::string(message);
    return false;
}

bool DecodeContext::FailRaw(std::string message) {
    if (_error.empty()) _error = std::move(message);
    return false;
}

std::string DecodeContext::JsonTypeName(const Json& j) {
    if (j.is_boolean()) return "boolean";
    if (j.is_number()) return "number";
    return j.type_name();
}

bool DecodeContext::TypeMismatch(std::string_view expected, const Json& got) {
    return Fail("expected " + std::string(expected) + ", got " + JsonTypeName(got));
}

// Relative paths are walked one part at a time from the given node: "../Door/Handle" goes to the
// parent, then its child Door, then Handle. A step that finds nothing makes the result null. Other
// paths go to FindFromRoot, and give null if it is not set.
SceneNode* DecodeContext::ResolvePath(std::string_view path, SceneNode* from) const {
    if (path == "." || path.starts_with("./") || path == ".." || path.starts_with("../")) {
        SceneNode* n = from;
        while (n && !path.empty()) {
            size_t slash = path.find('/');
            std::string_view part = path.substr(0, slash);
            if (part == "..") n = n->Parent();
            else if (part != "." && !part.empty()) n = n->FindChild(part);
            if (slash == std::string_view::npos) break;
            path.remove_prefix(slash + 1);
        }
        return n;
    }
    return FindFromRoot ? FindFromRoot(path) : nullptr;
}

// Assigns as it goes: when one reference fails, the earlier ones are already set and the queue is
// kept.
bool DecodeContext::ResolveRefs() {
    for (PendingRef& r : _refs) {
        auto fail = [&](const std::string& msg) { return FailRaw(r.Location + ": " + msg); };
        SceneNode* node = ResolvePath(r.Path, r.From);
        if (!node) return fail("no node at \"" + r.Path + "\"");
        if (r.WantsNode) {
            r.Assign(node);
            continue;
        }
        Object* target = nullptr;
        if (!r.TypeName.empty()) {
            const TypeInfo* t = TypeRegistry::Find(r.TypeName);
            if (!t || !t->IsComponent()) return fail("unknown component type \"" + r.TypeName + "\"");
            // The first live component of the named type wins. Accepts then checks it against the
            // field's own type, since the file may name any registered component type.
            for (auto& c : node->Components())
                if (c->IsAlive() && t->IsInstance(c.get())) {
                    target = c.get();
                    break;
                }
            if (!target) return fail("node \"" + r.Path + "\" has no " + r.TypeName);
            if (!r.Accepts(target)) return fail(r.TypeName + " is not a " + r.KindName);
        } else {
            for (auto& c : node->Components())
                if (c->IsAlive() && r.Accepts(c.get())) {
                    target = c.get();
                    break;
                }
            if (!target) return fail("node \"" + r.Path + "\" has no " + r.KindName);
        }
        r.Assign(target);
    }
    _refs.clear();
    return true;
}

std::string EncodeContext::PathOf(const SceneNode* node) const {
    if (!node) return "";
    if (_root) {
        if (node == _root) return "";
        if (node->IsChildOf(_root)) {
            std::string p;
            // Builds the path from the leaf upwards: for A/B under the root, p is first "B", then
            // "A/B".
            for (const SceneNode* n = node; n && n != _root; n = n->Parent()) p = p.empty() ? n->Name : n->Name + "/" + p;
            return p;
        }
        return node->Path();  // outside the tree: absolute
    }
    // Drops the leading slash, so "/Root/Child" becomes "Root/Child".
    return node->Path().substr(1);
}

}  // namespace engine
