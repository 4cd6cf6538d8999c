/*
 * Copies a node tree in two passes and attaches the result. CopyNodes first builds the nodes and
 * blank components, recording each original and its copy in a CloneContext; CloneTree then copies
 * the fields and re-binds events through that map. Instantiate wraps this with checks on the
 * destination, made before any copying, and sets the pose.
 */
#include "engine/data/Instantiate.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

struct CopiedComponent {
    const Component* Original;
    Component* Copy;
    const TypeInfo* Type;
};

std::unique_ptr<SceneNode> CopyNodes(const SceneNode& src, CloneContext& ctx, std::vector<CopiedComponent>& comps) {
    auto n = std::make_unique<SceneNode>(src.Name);
    n->Tag = src.Tag;
    n->Layer = src.Layer;
    n->SetLocalPosition(src.LocalPosition());
    n->SetLocalRotation(src.LocalRotation());
    n->SetLocalScale(src.LocalScale());
    if (!src.ActiveSelf()) n->SetActive(false);  // not attached yet: no calls
    ctx.Map(&src, n.get());
    for (const auto& c : src.Components()) {
        // Destroyed components are left out of the copy.
        if (!c->IsAlive()) continue;
        const TypeInfo* t = TypeRegistry::FindFor(*c);
        if (!t || !t->CanCreate()) {
            Log::Error("Instantiate: " + src.Path() + ": component type " + detail::TypeDisplayName(typeid(*c)) +
                       (t ? " cannot be created" : " is not registered") + "; it is not copied");
            continue;
        }
        auto copy = t->Create();
        copy->SetEnabled(c->Enabled());
        // Mapped before the move below, which empties `copy`.
        ctx.Map(c.get(), copy.get());
        comps.push_back({c.get(), n->Attach(std::move(copy)), t});
    }
    for (SceneNode* child : src.Children()) n->AdoptChild(CopyNodes(*child, ctx, comps));
    return n;
}

}  // namespace

std::unique_ptr<SceneNode> CloneTree(const SceneNode& original) {
    CloneContext ctx;
    std::vector<CopiedComponent> comps;
    auto root = CopyNodes(original, ctx, comps);
    // Fields after every node and component exists, so references can be remapped.
    for (const CopiedComponent& c : comps) {
        ctx.CurrentOwner = c.Copy;
        TypeRegistry::CopyFields(*c.Type, c.Type->Cast(const_cast<Component*>(c.Original)), c.Type->Cast(c.Copy), ctx);
    }
    // Must follow the field copies: copying an event field records its pair in ctx through
    // MapEvent, and Rebind works from those pairs.
    BindingStore::Rebind(ctx);
    return root;
}

SceneNode* Instantiate(const SceneNode& original, SceneNode* parent, std::optional<Vec3> position,
                       std::optional<Quat> rotation) {
    if (!original.IsAlive()) {
        Log::Error("Instantiate: the original '" + original.Name + "' is destroyed");
        return nullptr;
    }
    if (parent && !parent->IsAlive()) {
        Log::Error("Instantiate: the parent of '" + original.Name + "' is destroyed");
        return nullptr;
    }
    Scene* scene = nullptr;
    if (!parent) {
        Engine* engine = Engine::Instance();
        scene = engine ? engine->ActiveScene() : nullptr;
        if (!scene) {
            Log::Error("Instantiate: no active scene for '" + original.Name + "'");
            return nullptr;
        }
    }
    auto copy = CloneTree(original);
    // Kept because `copy` gives up ownership when the tree is attached.
    SceneNode* raw = copy.get();
    if (parent) {
        parent->AdoptChild(std::move(copy));
        // Set after adoption, since a world pose can only be turned into a local one once the
        // parent is known.
        if (position) raw->SetPosition(*position);
        if (rotation) raw->SetRotation(*rotation);
        raw->NotifyLifecycle();  // does nothing unless live and active
    } else {
        // A root has no parent, so its local pose is its world pose. It is set before AddRoot so
        // that scripts called there already see it.
        if (position) raw->SetLocalPosition(*position);
        if (rotation) raw->SetLocalRotation(*rotation);
        scene->AddRoot(std::move(copy));  // runs the calls when the scene is live
    }
    return raw;
}

}  // namespace engine
