#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class MeshRenderer;
}

namespace game {

/// A stand-alone colour switcher for a car model: swaps the colour it finds (the first of
/// `_availableMaterials`) for another of the list on every renderer that carries it.
class VehicleColor : public engine::SceneScript {
public:
    std::vector<engine::MaterialPtr> _availableMaterials;
    int _customSelect = 0;
    int _selectedMaterial = 0;

    virtual const std::vector<engine::MaterialPtr>& Colors() const { return _availableMaterials; }
    virtual void SetMaterial(const engine::MaterialPtr& material);
    /// The list's material at `index` (out of range: nothing).
    virtual void SetMaterial(int index);
    void OnStart() override;

private:
    void Collect();
    std::vector<engine::Ref<engine::MeshRenderer>> _meshRenderers;
    bool _collected = false;
};

}  // namespace game
