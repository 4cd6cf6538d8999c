/*
 * Ties a node's mesh, its materials and its per-renderer colours together, and answers whether
 * they can be drawn, whether they were seen and which world box they fill. Mesh lookups go through
 * Holder() and CurrentMesh(), on which the drawable tests and WorldBounds() build. _owned runs
 * parallel to _materials and marks the slots that already belong to this renderer, so Materials()
 * copies a shared slot once.
 */
#include "engine/render/MeshRenderer.h"

#include <cstring>

#include "engine/mesh/MeshHolder.h"
#include "engine/render/ComponentList.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/SceneNode.h"

namespace engine {

MeshRenderer::MeshRenderer() { ComponentList<MeshRenderer>::Add(this); }
MeshRenderer::~MeshRenderer() { ComponentList<MeshRenderer>::Remove(this); }

void MeshRenderer::SetSharedMaterials(std::vector<MaterialPtr> materials) {
    _materials = std::move(materials);
    _owned.assign(_materials.size(), false);
}

const std::vector<MaterialPtr>& MeshRenderer::Materials() {
    _owned.resize(_materials.size(), false);
    for (size_t i = 0; i < _materials.size(); ++i) {
        // Null slots stay null, and a slot already owned keeps its copy along with any edits made
        // to it.
        if (_owned[i] || !_materials[i]) continue;
        auto copy = std::make_shared<Material>(*_materials[i]);
        copy->Name = _materials[i]->Name + " (Instance)";
        _materials[i] = std::move(copy);
        _owned[i] = true;
    }
    return _materials;
}

void MeshRenderer::SetMaterials(std::vector<MaterialPtr> materials) {
    _materials = std::move(materials);
    _owned.assign(_materials.size(), true);
}

void MeshRenderer::SetPropertyBlockColor(const std::string& name, const Color& color) {
    auto it = _block.find(name);
    if (it != _block.end() && std::memcmp(&it->second, &color, sizeof color) == 0) return;  // lamps set it every frame
    _block[name] = color;
    ChangeEpoch::Bump();
}

MeshHolder* MeshRenderer::Holder() const {
    // The holder lives on the same node; re-find it if it was destroyed.
    if (_holder && _holder->IsAlive() && _holder->Node() == Node()) return _holder;
    _holder = Node() ? Node()->GetComponent<MeshHolder>() : nullptr;
    return _holder;
}

const MeshPtr* MeshRenderer::CurrentMesh() const {
    MeshHolder* h = Holder();
    if (!h || !h->CurrentMesh()) return nullptr;
    return &h->CurrentMesh();
}

bool MeshRenderer::IsVisible() const {
    // The first read enters this renderer into the set that undrawn frames test, and the flag is
    // not reset. No earlier pass has tested it in such a frame, so it is tested here.
    if (!_visibilityAsked) {
        _visibilityAsked = true;
        RenderModule* render = RenderModule::Instance();
        if (render && render->CullsOnlyAskedVisibility()) _visible = render->TestVisible(*this);
    }
    return _visible;
}

bool MeshRenderer::IsDrawableLive() const {
    return IsActiveAndEnabled() && Node()->IsLive() && CurrentMesh() != nullptr;
}

bool MeshRenderer::IsDrawable() const {
    switch (Override) {
        case DrawOverride::Hide: return false;
        // Show skips the enabled and active checks, but a live node and a mesh are still required.
        case DrawOverride::Show: return IsAlive() && Node() && Node()->IsLive() && CurrentMesh() != nullptr;
        default: return IsDrawableLive();
    }
}

Bounds TransformBounds(const Bounds& local, const Mat4& m) {
    Vec3 c = Vec3(m * Vec4(local.Center, 1.0f));
    Vec3 e{0};
    // Each world axis sums the absolute shares of the three local extents: (1, 2, 3) turned 90
    // degrees about y becomes (3, 2, 1).
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) e[row] += std::fabs(m[col][row]) * local.Extents[col];
    return {c, e};
}

Bounds MeshRenderer::WorldBounds() const {
    const MeshPtr* mesh = CurrentMesh();
    if (!mesh || !Node()) return {Node() ? Node()->Position() : Vec3(0), Vec3(0)};
    return TransformBounds((*mesh)->LocalBounds(), Node()->LocalToWorld());
}

}  // namespace engine
