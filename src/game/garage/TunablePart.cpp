/*
 * Swaps the mesh a part shows for another from its own list; the index form only checks the range
 * and hands over to the mesh form.
 */
#include "game/garage/TunablePart.h"

#include <algorithm>

#include "engine/mesh/MeshHolder.h"
#include "engine/scene/SceneNode.h"

namespace game {

void TunablePart::SetPart(const engine::MeshPtr& mesh) {
    auto it = std::find(_availableParts.begin(), _availableParts.end(), mesh);
    if (!mesh || it == _availableParts.end()) return;
    if (!_filter) _filter.Reset(Node()->GetComponent<engine::MeshHolder>());
    if (_filter) _filter->SetSharedMesh(mesh);
    // A mesh listed twice records its first position.
    _selectedPart = static_cast<int>(it - _availableParts.begin());
}

void TunablePart::SetPart(int index) {
    if (index < 0 || index >= static_cast<int>(_availableParts.size())) return;
    SetPart(_availableParts[static_cast<size_t>(index)]);
}

}  // namespace game
