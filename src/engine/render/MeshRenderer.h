#pragma once
#include "engine/core/ChangeEpoch.h"
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

class DrawGroup;
class MeshHolder;

/// Draws the mesh of the MeshHolder on the same node, one material per sub-mesh
/// (the last material repeats when there are more sub-meshes than materials).
class MeshRenderer : public Component {
public:
    MeshRenderer();
    ~MeshRenderer() override;
    bool WantsFrameCalls() const override { return false; }

    bool CastShadows = true;
    bool ReceiveShadows = true;
    /// Set by the replay player to show a moment whose state differs from the live one without
    /// switching nodes or components (which would run game scripts' calls).
    enum class DrawOverride : uint8_t { None, Hide, Show };
    DrawOverride Override = DrawOverride::None;
    /// Never moves: drawn as part of the map's merged static geometry (one draw per material)
    /// and given baked ambient occlusion. Ignored while it has a property-block colour.
    bool Static = false;

    /// The materials as assigned (shared assets, or this renderer's copies once Materials() ran).
    const std::vector<MaterialPtr>& SharedMaterials() const { return _materials; }
    void SetSharedMaterials(std::vector<MaterialPtr> materials);
    /// This renderer's own copies, made on first call, named "<name> (Instance)"; editing them
    /// changes only this renderer.
    const std::vector<MaterialPtr>& Materials();
    /// Assigns materials as this renderer's own (no further copies are made).
    void SetMaterials(std::vector<MaterialPtr> materials);

    /// Slot 0 shorthands.
    MaterialPtr SharedMaterial() const { return _materials.empty() ? nullptr : _materials[0]; }
    void SetSharedMaterial(MaterialPtr material) { SetSharedMaterials({std::move(material)}); }
    MaterialPtr GetMaterial() {
        auto& m = Materials();
        return m.empty() ? nullptr : m[0];
    }

    /// Per-renderer colour override (e.g. "_EmissionColor" of one brake lamp) without copying
    /// the material.
    void SetPropertyBlockColor(const std::string& name, const Color& color);
    void ClearPropertyBlock() {
        if (_block.empty()) return;
        _block.clear();
        ChangeEpoch::Bump();
    }
    const std::map<std::string, Color>& PropertyBlock() const { return _block; }

    /// The mesh that will be drawn (the holder's current mesh), or null.
    const MeshPtr* CurrentMesh() const;
    MeshHolder* Holder() const;
    /// Axis-aligned world box of the mesh bounds under the node's transform.
    Bounds WorldBounds() const;
    /// Seen by at least one camera in the last rendered frame. Undrawn frames test only the
    /// renderers read here once, so the first read of such a frame tests it on the spot.
    bool IsVisible() const;

    // Render module side.
    void SetVisible(bool v) const { _visible = v; }
    bool VisibilityAsked() const { return _visibilityAsked; }
    /// Enabled, alive, node active in a live scene, and there is a mesh (the override aside).
    bool IsDrawable() const;
    /// The same as the game sees it, without the replay's override.
    bool IsDrawableLive() const;
    /// The draw group that claimed this renderer in the given cull frame (null for none).
    DrawGroup* GroupAt(int frame) const { return _groupFrame == frame ? _group : nullptr; }
    void SetGroup(DrawGroup* group, int frame) const {
        _group = group;
        _groupFrame = frame;
    }

private:
    std::vector<MaterialPtr> _materials;
    std::vector<bool> _owned;
    std::map<std::string, Color> _block;
    mutable MeshHolder* _holder = nullptr;
    mutable bool _visible = false;
    mutable bool _visibilityAsked = false;
    mutable DrawGroup* _group = nullptr;
    mutable int _groupFrame = -1;
};

/// The AABB of a box under a transform.
Bounds TransformBounds(const Bounds& local, const Mat4& m);

}  // namespace engine
