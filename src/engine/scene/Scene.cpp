/*
 * Owns a scene's root nodes and keeps their order. Roots enter through AddRoot, which wakes them
 * if the scene is live, and leave through ReleaseRoot, which hands back ownership without a
 * lifecycle call. Dead roots stay in the list until they are released or cleared, so listings and
 * lookups by name skip them.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

namespace engine {

Scene::Scene(std::string name, int buildIndex) : Name(std::move(name)), BuildIndex(buildIndex) {}

Scene::~Scene() { DestroyAllImmediate(); }

void Scene::SetLive(bool live) {
    if (_live == live) return;
    _live = live;
    if (!live) return;
    // A snapshot: a script may move its root out (kept across scenes) while the roots come alive,
    // and the root after it must not be skipped.
    std::vector<SceneNode*> roots;
    for (auto& r : _roots) roots.push_back(r.get());
    for (SceneNode* r : roots)
        if (r->GetScene() == this && r->IsAlive() && r->ActiveSelf()) r->NotifyLifecycle();
}

SceneNode* Scene::CreateNode(std::string name) { return AddRoot(std::make_unique<SceneNode>(std::move(name))); }

SceneNode* Scene::AddRoot(std::unique_ptr<SceneNode> node, int index) {
    SceneNode* raw = node.get();
    node->SetParentRaw(nullptr);
    node->SetSceneRecursive(this);
    if (index < 0 || index >= static_cast<int>(_roots.size())) _roots.push_back(std::move(node));
    else _roots.insert(_roots.begin() + index, std::move(node));
    // Runs after insertion, when the root has its scene and its place, so callbacks can already
    // find it by path.
    if (_live) raw->NotifyLifecycle();
    return raw;
}

std::unique_ptr<SceneNode> Scene::ReleaseRoot(SceneNode* node) {
    auto it = std::find_if(_roots.begin(), _roots.end(), [&](auto& p) { return p.get() == node; });
    if (it == _roots.end()) return nullptr;
    auto out = std::move(*it);
    _roots.erase(it);
    return out;
}

std::vector<SceneNode*> Scene::RootNodes() const {
    std::vector<SceneNode*> out;
    for (auto& r : _roots)
        if (r->IsAlive()) out.push_back(r.get());
    return out;
}

// Counts the living roots ahead of the node: with A, a dead B and C, the index of C is 1.
int Scene::RootIndex(const SceneNode* node) const {
    int i = 0;
    for (auto& r : _roots) {
        if (r.get() == node) return i;
        if (r->IsAlive()) ++i;
    }
    return -1;
}

void Scene::SetRootIndex(SceneNode* node, int index) {
    auto self = ReleaseRoot(node);
    if (!self) return;
    // Clamped after the release, when the list is one shorter, so an oversized index lands at the
    // end.
    index = std::clamp(index, 0, static_cast<int>(_roots.size()));
    _roots.insert(_roots.begin() + index, std::move(self));
}

SceneNode* Scene::FindRoot(std::string_view name) const {
    for (auto& r : _roots)
        if (r->IsAlive() && r->Name == name) return r.get();
    return nullptr;
}

SceneNode* Scene::FindPath(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    // For "Root/A/B" this looks up Root and leaves "A/B" to the node; without a slash the whole
    // path is the root's name.
    SceneNode* root = FindRoot(path.substr(0, slash));
    if (!root || slash == std::string_view::npos) return root;
    return root->FindPath(path.substr(slash + 1));
}

void Scene::Visit(const std::function<void(SceneNode&)>& fn) const {
    for (auto* r : RootNodes()) r->Visit(fn);
}

void Scene::DestroyAllImmediate() {
    // Every root is marked before the first OnDestroyed runs, so no callback finds part of the
    // scene still alive.
    for (auto& r : _roots)
        if (r->IsAlive()) r->MarkDestroyedRecursive();
    for (auto& r : _roots) r->RunDestroyCallbacks();
    _roots.clear();
}

}  // namespace engine
