/*
 * Recolours a car by swapping shared materials. Collect gathers the renderers that carry the first
 * listed material, and SetMaterial replaces the currently selected material on them, matched by
 * name, with the new one. `_selectedMaterial` must therefore agree with what the renderers carry,
 * or nothing matches.
 */
#include "game/garage/VehicleColor.h"

#include <algorithm>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneNode.h"

namespace game {

namespace {
bool Carries(const engine::MeshRenderer& r, const engine::MaterialPtr& m) {
    const auto& mats = r.SharedMaterials();
    return std::any_of(mats.begin(), mats.end(), [&](const engine::MaterialPtr& x) { return x && x->Name == m->Name; });
}
}  // namespace

void VehicleColor::OnStart() { Collect(); }

void VehicleColor::Collect() {
    if (_collected) return;
    // Set before the checks, so the search is not repeated even if it finds nothing: the material
    // list must be filled before the first call.
    _collected = true;
    if (_availableMaterials.empty() || !_availableMaterials.front()) return;
    const engine::MaterialPtr& first = _availableMaterials.front();
    // The node's own renderer comes first, then every renderer below it, switched-off ones too.
    for (auto* r : Node()->GetComponentsInChildren<engine::MeshRenderer>(true))
        if (Carries(*r, first)) _meshRenderers.emplace_back(r);
}

void VehicleColor::SetMaterial(const engine::MaterialPtr& material) {
    if (!material) return;
    Collect();
    auto at = std::find(_availableMaterials.begin(), _availableMaterials.end(), material);
    if (at == _availableMaterials.end()) return;
    // An index out of range is pulled to the nearest end: 7 with three materials counts as 2.
    size_t selected = static_cast<size_t>(std::clamp(_selectedMaterial, 0, static_cast<int>(_availableMaterials.size()) - 1));
    const std::string current = _availableMaterials[selected] ? _availableMaterials[selected]->Name : std::string();
    for (auto& r : _meshRenderers) {
        if (!r) continue;
        std::vector<engine::MaterialPtr> mats = r->SharedMaterials();
        // Slots with other materials keep theirs.
        for (auto& m : mats)
            if (m && m->Name == current) m = material;
        r->SetSharedMaterials(std::move(mats));
    }
    _customSelect = _selectedMaterial = static_cast<int>(at - _availableMaterials.begin());
}

void VehicleColor::SetMaterial(int index) {
    if (index < 0 || index >= static_cast<int>(_availableMaterials.size())) return;
    SetMaterial(_availableMaterials[static_cast<size_t>(index)]);
}

}  // namespace game
