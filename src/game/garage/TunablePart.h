#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/mesh/Mesh.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class MeshHolder;
}

namespace game {

/// A car part with interchangeable meshes (a spoiler, a bumper): shows one of its list.
class TunablePart : public engine::SceneScript {
public:
    std::vector<engine::MeshPtr> _availableParts;
    int _selectedPart = 0;

    int SelectedPartIndex() const { return _selectedPart; }
    /// Shows `mesh` when it is one of the list; any other mesh changes nothing.
    virtual void SetPart(const engine::MeshPtr& mesh);
    /// The list's mesh at `index` (out of range: nothing).
    virtual void SetPart(int index);
    bool WantsFrameCalls() const override { return false; }

private:
    engine::Ref<engine::MeshHolder> _filter;
};

}  // namespace game
